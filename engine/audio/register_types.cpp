/*
 * Enters the audio components, assets, roll-off names and sound file extensions in a TypeRegistry,
 * so that content can refer to them by name.
 */
#include "engine/audio/register_types.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/content/type_registry.h"

namespace eng {

void RegisterAudioTypes(TypeRegistry& r) {
  r.Component<AudioSource>("AudioSource");
  r.Component<AudioListener>("AudioListener");
  r.Asset<AudioMixer>("AudioMixer");
  r.Asset<AudioMixerGroup>("AudioMixerGroup");
  r.Asset<AudioClip>("AudioClip");
  r.Enum<AudioRolloffMode>(
      {{"Logarithmic", AudioRolloffMode::Logarithmic}, {"Linear", AudioRolloffMode::Linear}});
  // One loader serves all three extensions; it uses the first string and ignores the second.
  auto load = [](const std::string& full, const std::string&) -> std::shared_ptr<Asset> {
    return AudioClip::LoadForContent(full);
  };
  for (const char* ext : {".wav", ".ogg", ".flac"}) r.FileAsset(ext, load);
}

}  // namespace eng

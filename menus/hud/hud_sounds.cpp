/*
 * Looks up the set afresh on each call and picks the clip by a pointer to an AudioSet member, so
 * callers name a clip without touching the manager.
 */
#include "menus/hud/hud_sounds.h"

#include "engine/audio/audio_source.h"
#include "presentation/audio/audio_set.h"
#include "presentation/audio/vostamar_audio_manager.h"

namespace vostamar {

const AudioSet* HudAudioSet() { return VostamarAudioManager::Sounds(); }

void PlayHudClip(eng::AudioSource* source, std::shared_ptr<eng::AudioClip> AudioSet::*field,
                 float volumeScale) {
  const AudioSet* set = HudAudioSet();
  if (!source || !set || !(set->*field)) return;
  source->PlayOneShot(set->*field, volumeScale);
}

}  // namespace vostamar

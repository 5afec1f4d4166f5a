#pragma once
// AudioSource: plays clips from its object's position. One main clip (Play, Pause, Stop, time,
// loop) and any number of overlapping one-shots (PlayOneShot), which all follow the source's
// current volume, pitch, position and group. Volume = volume x the group's gain x the distance
// gain (blended by spatialBlend: 0 is unplaced, 1 fully placed). Sources compete for the device's
// voices by priority (0 most important); a sound without a voice goes on silently (its time runs)
// and is heard again when a voice frees up.
//
// A source plays while it is enabled on an active object; disabling it stops it, and enabling it
// with playOnAwake set plays its clip again. Playback runs on unscaled time.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/content/fields.h"
#include "engine/core/component.h"

namespace eng {

class AudioSystem;

enum class AudioRolloffMode { Logarithmic = 0, Linear = 1 };

class AudioSource : public Behaviour {
 public:
  static constexpr int kDefaultPriority = 128;

  std::shared_ptr<AudioClip> clip;                         ///< The main clip; none.
  std::shared_ptr<AudioMixerGroup> outputAudioMixerGroup;  ///< None plays unscaled.
  bool playOnAwake = true;                                 ///< Plays `clip` when enabled.
  bool loop = false;                ///< The main clip starts again at its end.
  int priority = kDefaultPriority;  ///< 0 (most important) to 256.
  float volume = 1;                 ///< 0..1.
  float pitch = 1;                  ///< Playback speed; 0 holds the sound.
  float spatialBlend = 0;           ///< 0 unplaced .. 1 placed in the world.
  AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
  float minDistance = 1;    ///< Full volume up to this distance.
  float maxDistance = 500;  ///< Linear: silent from here; logarithmic: no quieter from here.
  static void Describe(Fields<AudioSource>& f);

  const char* typeName() const override { return "AudioSource"; }
  void OnEnable() override;
  void OnDisable() override;

  /// Starts the main clip: from the position SetTime gave it while stopped, else from the start
  /// (restarting it if it plays). On a paused source it goes on like UnPause. Nothing without a
  /// clip.
  void Play();
  /// Stops the main clip and every one-shot; the time goes back to 0.
  void Stop();
  /// Holds the main clip and the one-shots where they are.
  void Pause();
  void UnPause();
  /// Plays a clip once over whatever plays, at `volumeScale` x the source's volume.
  void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1);

  /// The main clip or a one-shot plays (paused sounds do not count).
  bool isPlaying() const;
  /// Position of the main clip in seconds.
  float time() const { return static_cast<float>(main_.time); }
  /// Moves the main clip to a position (kept within the clip); while stopped, where Play starts.
  void SetTime(float seconds);
  /// Whether the main clip holds a device voice (false while silent for want of one, or headless).
  bool hasVoice() const { return main_.voice >= 0; }
  int oneShotCount() const { return static_cast<int>(oneShots_.size()); }

  /// The distance gain of a roll-off at a distance from the listener.
  static float DistanceGain(AudioRolloffMode mode, float minDistance, float maxDistance,
                            float distance);

  /// One sound on the source (the main clip or a one-shot); the audio system's bookkeeping.
  struct Sound {
    std::shared_ptr<AudioClip> clip;
    double time = 0;
    float volumeScale = 1;
    bool playing = false;
    bool paused = false;
    bool fresh = false;   ///< Started this frame: its time does not run yet.
    int voice = -1;       ///< Device voice, or -1.
    bool failed = false;  ///< The device refused it: it runs on silently.
    uint64_t order = 0;   ///< Start order, newer is larger.
  };
  Sound& mainSound() { return main_; }
  std::vector<Sound>& oneShots() { return oneShots_; }

 private:
  friend class AudioSystem;
  void ReleaseVoices();
  AudioSystem* system_ = nullptr;
  Sound main_;
  std::vector<Sound> oneShots_;
};

}  // namespace eng

#pragma once
// The music: one source whose piece changes with a fade-out followed by a fade-in (both on
// unscaled time, so a paused game still changes its music); some pieces resume where they
// stopped. PlayMusicOnStart asks for a piece when its scene starts.
#include <map>
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/object.h"

namespace vostamar {

class MusicManager : public eng::Behaviour {
 public:
  /// A per-piece volume factor.
  struct OverrideVolume {
    std::shared_ptr<eng::AudioClip> audioClip;  ///< The piece; none (matches nothing).
    float volume = 1;                           ///< Factor, kept within 0..1; 1.
    static void Describe(eng::Fields<OverrideVolume>& f);
  };

  static constexpr float kWakeFadeDuration = 4;  ///< Fade of each change until the first request.
  static constexpr float kDurationTolerance = 1e-6f;  ///< Relative: a repeated duration.

  /// The music manager; none before it wakes or once it is destroyed.
  static eng::Ref<MusicManager> instance;

  // Authored fields.
  eng::Ref<eng::AudioSource> audioSource;  ///< The music source; none (nothing plays).
  std::vector<std::shared_ptr<eng::AudioClip>> resumeableMusicClips;  ///< Resume where stopped.
  std::vector<OverrideVolume> overrideVolumes;  ///< Per-piece factors, first match wins; empty.

  // Run-time state.
  /// Last playback position of each resumable piece, seconds (0 at wake-up).
  std::map<std::shared_ptr<eng::AudioClip>, float> resumeableMusicPlaybackPositions;
  std::shared_ptr<eng::AudioClip> currentMusic;     ///< The piece on the source; none.
  std::shared_ptr<eng::AudioClip> requestedMusic;   ///< The piece asked for last; none = silence.
  float requestedFadeDuration = kWakeFadeDuration;  ///< Seconds of each fade, from the request.

  static void Describe(eng::Fields<MusicManager>& f);
  const char* typeName() const override { return "MusicManager"; }
  void Awake() override;

  /// Requests a piece (none: silence) with the seconds of its fade-out and fade-in. The piece
  /// already requested with the same duration changes nothing.
  void PlayMusic(const std::shared_ptr<eng::AudioClip>& music, float fadeDuration);
  /// The music's volume before the per-piece factor, 0..1; the source plays (volume x factor)².
  float CurrentVolume() const { return logicalVolume_; }
  void SetCurrentVolume(float volume);
  /// Whether a change is under way.
  bool controllerRunning() const { return controller_.running(); }

  /// Moves the volume to `target` over `duration` unscaled seconds (always the whole duration).
  eng::Coroutine FadeTo(float target, float duration);

 private:
  eng::Coroutine FadeController();
  bool IsResumable(const std::shared_ptr<eng::AudioClip>& clip) const;
  void StorePlaybackPosition();
  float OverrideFactor() const;

  eng::CoroutineHandle controller_;
  float logicalVolume_ = 0;
};

class PlayMusicOnStart : public eng::Behaviour {
 public:
  std::shared_ptr<eng::AudioClip> audioClip;  ///< The piece; none (silence).
  float fadeDuration = 4;                     ///< Seconds of the fade; 4.
  bool destroyEntireGameObject = true;        ///< Removes its object too, not only itself; true.

  static void Describe(eng::Fields<PlayMusicOnStart>& f);
  const char* typeName() const override { return "PlayMusicOnStart"; }
  void Start() override;
};

}  // namespace vostamar

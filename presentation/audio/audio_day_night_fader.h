#pragma once
// The day and night ambience of a level: cross-fades two exposed levels of the mixer at dusk and
// dawn (on scaled time) and asks the music manager for the night music at dusk (another piece on
// the last night) and for silence at dawn.
#include <memory>

#include "core/day_night_cycle.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"

namespace vostamar {

class AudioDayNightFader : public eng::Behaviour, public DayNightCycle::IDaytimeSensitive {
 public:
  static constexpr const char* kDayParameter = "DayEnvVolume";
  static constexpr const char* kNightParameter = "NightEnvVolume";
  static constexpr float kSilenceGain = 1e-4f;       ///< The gain of -80 dB, the floor of a fade.
  static constexpr float kQuickFadeSeconds = 0.25f;  ///< Last night's quick music fade-in.

  // Authored fields.
  float fadeTime = 0.5f;                            ///< Seconds of the ambience cross-fade; 0.5.
  std::shared_ptr<eng::AudioMixer> mixer;           ///< Holds the two ambience levels; none.
  std::shared_ptr<eng::AudioClip> nightMusic;       ///< Music of every night but the last; none.
  std::shared_ptr<eng::AudioClip> finalNightMusic;  ///< Music of the last night; none.
  float nightMusicFadeInTime = 3;                   ///< Seconds of the music fade at dusk; 3.
  float nightMusicFadeOutTime = 4;                  ///< Seconds of the fade to silence at dawn; 4.
  float transitionDelayInLastNight = 0;    ///< Scaled seconds before the last night's music
                                           ///< (Classic only); 0.
  bool quickMusicFadeInLastNight = false;  ///< Last night's music fades in quickly (Classic).

  // Run-time state.
  float transitionClock = 0;  ///< 0 = full day ambience .. 1 = full night ambience.
  float dayTargetVol = 1;     ///< Day ambience level, linear gain (from the mixer asset).
  float nightTargetVol = 1;   ///< Night ambience level, linear gain (from the mixer asset).

  static void Describe(eng::Fields<AudioDayNightFader>& f);
  const char* typeName() const override { return "AudioDayNightFader"; }
  void Start() override;
  void OnDestroy() override;

  void OnDuskEarly() override {}
  void OnDusk() override;
  void OnDawn_AfterSunrise() override {}
  void OnDawn_BeforeSunrise() override;

 private:
  eng::Coroutine NightSequence();
  eng::Coroutine DaySequence();
  /// Both levels at a point of the cross-fade (0 day .. 1 night).
  void WriteLevels(float c);
  void WriteDayLevels();
  void SetDecibels(const char* parameter, float gain);
  bool registered_ = false;
};

}  // namespace vostamar

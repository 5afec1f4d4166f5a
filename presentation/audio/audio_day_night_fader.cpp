/*
 * Crossfades a day and a night mixer level and switches the night music. Both sequences share
 * transitionClock, where 0 is day and 1 is night: NightSequence raises it and DaySequence lowers
 * it. Dusk and dawn each stop the running sequence before starting theirs, so one coroutine at a
 * time moves the clock and a fade reversed midway goes on from the level it had reached.
 */
#include "presentation/audio/audio_day_night_fader.h"

#include <algorithm>
#include <cmath>

#include "core/local_gamestate.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "presentation/audio/music_manager.h"
#include "waves/enemy_spawner.h"

namespace vostamar {

void AudioDayNightFader::Describe(eng::Fields<AudioDayNightFader>& f) {
  f.Field("fadeTime", &AudioDayNightFader::fadeTime);
  f.Field("mixer", &AudioDayNightFader::mixer);
  f.Field("nightMusic", &AudioDayNightFader::nightMusic);
  f.Field("finalNightMusic", &AudioDayNightFader::finalNightMusic);
  f.Field("nightMusicFadeInTime", &AudioDayNightFader::nightMusicFadeInTime);
  f.Field("nightMusicFadeOutTime", &AudioDayNightFader::nightMusicFadeOutTime);
  f.Field("transitionDelayInLastNight", &AudioDayNightFader::transitionDelayInLastNight);
  f.Field("quickMusicFadeInLastNight", &AudioDayNightFader::quickMusicFadeInLastNight);
}

void AudioDayNightFader::Start() {
  if (DayNightCycle* cycle = DayNightCycle::instance.get()) {
    cycle->RegisterDaytimeSensitiveObject(this);
    registered_ = true;
  }
  // The targets are the levels the mixer asset authors, never its live ones: the mixer outlives
  // the level, and a level that ended at night left the day level at silence.
  float db = 0;
  // Converts decibels to linear gain, in which the fades are computed: 0 dB gives 1 and -20 dB
  // gives 0.1. A parameter without an authored value leaves the default target.
  if (mixer && mixer->GetAuthoredFloat(kDayParameter, db)) dayTargetVol = std::pow(10.f, db / 20);
  if (mixer && mixer->GetAuthoredFloat(kNightParameter, db))
    nightTargetVol = std::pow(10.f, db / 20);
  transitionClock = 0;
  WriteDayLevels();
}

void AudioDayNightFader::OnDestroy() {
  // Only a registration that was made is undone, and the cycle may already be gone when the level
  // is torn down.
  if (registered_)
    if (DayNightCycle* cycle = DayNightCycle::instance.get())
      cycle->UnregisterDaytimeSensitiveObject(this);
  registered_ = false;
}

void AudioDayNightFader::OnDusk() {
  StopAllCoroutines();
  StartCoroutine(NightSequence());
}

void AudioDayNightFader::OnDawn_BeforeSunrise() {
  StopAllCoroutines();
  StartCoroutine(DaySequence());
}

void AudioDayNightFader::SetDecibels(const char* parameter, float gain) {
  // At or below 1e-4 (a silent target too) the level is the floor, never log10 of zero.
  if (mixer) mixer->SetFloat(parameter, eng::GainToDecibels(gain));
}

void AudioDayNightFader::WriteDayLevels() {
  SetDecibels(kDayParameter, dayTargetVol);
  SetDecibels(kNightParameter, 0);
}

void AudioDayNightFader::WriteLevels(float c) {
  // Both levels move linearly in gain, in opposite directions, between kSilenceGain and their
  // target. With a day target of 1, c = 0.25 leaves the day level at about 0.75.
  SetDecibels(kDayParameter, dayTargetVol + (kSilenceGain - dayTargetVol) * c);
  SetDecibels(kNightParameter, c * (nightTargetVol - kSilenceGain) + kSilenceGain);
}

eng::Coroutine AudioDayNightFader::NightSequence() {
  EnemySpawner* spawner = EnemySpawner::instance.get();
  // wavenumber is compared as a zero-based index: with 10 waves, the last night starts at 9.
  // Without a spawner the night counts as an ordinary one.
  const bool lastNight = spawner && spawner->wavenumber >= spawner->WaveCount() - 1;
  MusicManager* music = MusicManager::instance.get();
  if (!lastNight) {
    if (music) music->PlayMusic(nightMusic, nightMusicFadeInTime);
  } else {
    const bool classic = LocalGamestate::selectedGameMode == LocalGamestate::GameMode::Classic;
    // The wait also holds back the crossfade below, so the day level stays up during it.
    if (classic) co_await eng::WaitForSeconds(transitionDelayInLastNight);
    // Looked up again because the manager may have been destroyed or replaced during the wait.
    music = MusicManager::instance.get();
    if (music)
      music->PlayMusic(finalNightMusic, classic && quickMusicFadeInLastNight
                                            ? kQuickFadeSeconds
                                            : nightMusicFadeInTime);
  }
  while (transitionClock < 1) {
    // A fadeTime of 4 and a frame of 0.1 seconds add 0.025; a fadeTime of 0 or less finishes in
    // one step. The clock can pass 1 here, hence the clamp on the next line.
    transitionClock += fadeTime > 0 ? eng::Time::deltaTime() / fadeTime : 1.f;
    WriteLevels(std::clamp(transitionClock, 0.f, 1.f));
    co_await eng::NextFrame{};
  }
  // Removes the overshoot, so the next dawn fades from exactly 1.
  transitionClock = 1;
  SetDecibels(kDayParameter, 0);
  SetDecibels(kNightParameter, nightTargetVol);
}

eng::Coroutine AudioDayNightFader::DaySequence() {
  if (MusicManager* music = MusicManager::instance.get())
    music->PlayMusic(nullptr, nightMusicFadeOutTime);
  // Dawn during an unfinished dusk fade starts below 1 and takes less time: from 0.3 it needs 0.3
  // of fadeTime. At 0 the loop is skipped and the day levels are simply written again.
  while (transitionClock > 0) {
    transitionClock -= fadeTime > 0 ? eng::Time::deltaTime() / fadeTime : 1.f;
    WriteLevels(std::clamp(transitionClock, 0.f, 1.f));
    co_await eng::NextFrame{};
  }
  transitionClock = 0;
  WriteDayLevels();
}

}  // namespace vostamar

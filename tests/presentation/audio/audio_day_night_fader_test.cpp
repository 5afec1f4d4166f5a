/*
 * Checks the cross-fade between the day and night ambience and the music requests that go with it,
 * without a level or asset files. FaderFixture builds a mixer in memory and a music manager, and
 * MakeFader adds a fader that takes its target gains from the mixer when it starts, so the mixer
 * has to be complete by then. The tests call OnDusk and OnDawn_BeforeSunrise directly, step the
 * engine, and read the result back as decibels from the mixer and as a request from the manager.
 * The transition clock runs from 0 for day to 1 for night.
 */
#include "presentation/audio/audio_day_night_fader.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/local_gamestate.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "presentation/audio/music_manager.h"
#include "waves/enemy_spawner.h"

namespace vostamar {
namespace {

// One second of a constant level in mono. The tests only compare which piece was requested, so the
// content does not matter.
std::shared_ptr<eng::AudioClip> Piece(const char* name) {
  return eng::AudioClip::FromSamples(name, std::vector<float>(8000, 0.1f), 1, 8000);
}

// Day ambience authored at gain 0.5 (-6.02 dB), night at gain 1 (0 dB); a music manager.
struct FaderFixture {
  FaderFixture() {
    mixer->groups = {
        {"Environment", "", 0}, {"DayEnv", "Environment", 0}, {"NightEnv", "Environment", 0}};
    mixer->exposedParameters = {{"DayEnvVolume", "DayEnv", -6.0206f},
                                {"NightEnvVolume", "NightEnv", 0}};
    // The mixer is not loaded from content, so its load hook is called by hand, after the groups
    // and the parameters that refer to them are in place.
    mixer->OnLoaded();
    music = h.scene().CreateGameObject("Music")->AddComponent<MusicManager>();
    h.Step();
  }
  AudioDayNightFader* MakeFader() {
    auto* fader = h.scene().CreateGameObject("Fader")->AddComponent<AudioDayNightFader>();
    // The fields are filled after the component is added but before the step, because Start runs
    // in that step and needs the mixer.
    fader->mixer = mixer;
    fader->nightMusic = night;
    fader->finalNightMusic = finalNight;
    h.Step();  // Start
    return fader;
  }
  float Db(const char* name) const {
    float db = 0;
    EXPECT_TRUE(mixer->GetFloat(name, db));
    return db;
  }
  eng::EngineHarness h{1.f / 60.f};
  std::shared_ptr<eng::AudioMixer> mixer = std::make_shared<eng::AudioMixer>();
  std::shared_ptr<eng::AudioClip> night = Piece("night"), finalNight = Piece("final");
  MusicManager* music = nullptr;
};

TEST(AudioDayNightFaderTest, CrossFadesInDecibelsOfTheLinearGainsAndAsksForTheMusic) {
  FaderFixture f;
  AudioDayNightFader* fader = f.MakeFader();
  // The fader keeps linear gains, not decibels: 10^(-6.0206 / 20) = 0.5 for the day and 10^0 = 1
  // for the night.
  EXPECT_NEAR(fader->dayTargetVol, 0.5f, 1e-4f);
  EXPECT_NEAR(fader->nightTargetVol, 1, 1e-6f);
  EXPECT_NEAR(f.Db("DayEnvVolume"), -6.02f, 0.01f);
  EXPECT_EQ(f.Db("NightEnvVolume"), -80);

  fader->OnDusk();
  EXPECT_EQ(f.music->requestedMusic, f.night);
  EXPECT_EQ(f.music->requestedFadeDuration, 3);
  // Fourteen steps give fifteen slices because OnDusk already runs the first one itself.
  f.h.Step(14);  // 15 frames of 1/60 s: half of the 0.5 s fade
  ASSERT_NEAR(fader->transitionClock, 0.5f, 1e-4f);
  // The fade is linear in gain and its silent end is -80 dB, a gain of 0.0001, not 0. Halfway the
  // day is (0.5 + 0.0001) / 2 = 0.25005 and the night (0.0001 + 1) / 2 = 0.50005.
  EXPECT_NEAR(f.Db("DayEnvVolume"), -12.04f, 0.01f);   // 20 log10(0.25005)
  EXPECT_NEAR(f.Db("NightEnvVolume"), -6.02f, 0.01f);  // 20 log10(0.50005)
  f.h.Step(20);
  EXPECT_EQ(fader->transitionClock, 1);
  EXPECT_EQ(f.Db("DayEnvVolume"), -80);
  EXPECT_NEAR(f.Db("NightEnvVolume"), 0, 1e-4f);

  fader->OnDawn_BeforeSunrise();
  EXPECT_EQ(f.music->requestedMusic, nullptr);
  EXPECT_EQ(f.music->requestedFadeDuration, 4);
  // At 1/30 of the clock per frame the dawn has only come down to about 0.77 here. A dusk that
  // started over from 0 would fail the lower limit below.
  f.h.Step(6);  // a dusk now goes on from where the dawn got to
  fader->OnDusk();
  const float from = fader->transitionClock;
  EXPECT_GT(from, 0.5f);
  EXPECT_LT(from, 1);
  fader->OnDawn_BeforeSunrise();
  f.h.Step(40);
  EXPECT_EQ(fader->transitionClock, 0);
  EXPECT_NEAR(f.Db("DayEnvVolume"), -6.02f, 0.01f);
  EXPECT_EQ(f.Db("NightEnvVolume"), -80);
}

TEST(AudioDayNightFaderTest, ALevelEndedAtNightLeavesTheNextLevelItsAuthoredDayLevel) {
  FaderFixture f;
  AudioDayNightFader* first = f.MakeFader();
  first->OnDusk();
  f.h.Step(40);
  ASSERT_EQ(f.Db("DayEnvVolume"), -80);  // the level ends here, at night
  // The mixer outlives the fader, and the next one reads its targets from it. Were the level left
  // at -80 dB, the next fader would take 0.0001 as its full day gain and the day would stay
  // silent, so the old fader has to restore the authored level as it goes.
  eng::Destroy(&first->gameObject());
  f.h.Step();
  AudioDayNightFader* next = f.MakeFader();
  EXPECT_NEAR(next->dayTargetVol, 0.5f, 1e-4f);
  EXPECT_NEAR(f.Db("DayEnvVolume"), -6.02f, 0.01f);
  EXPECT_EQ(f.Db("NightEnvVolume"), -80);
  next->OnDusk();
  f.h.Step(40);
  EXPECT_NEAR(f.Db("NightEnvVolume"), 0, 1e-4f);
}

TEST(AudioDayNightFaderTest, ASilentTargetWritesTheFloorInsteadOfTheLogOfZero) {
  FaderFixture f;
  AudioDayNightFader* fader = f.MakeFader();
  // With both targets at 0 the gains never rise above the floor of 0.0001, and the logarithm of 0
  // would be minus infinity. Both parameters must therefore read -80 during the fade as well as at
  // its ends.
  fader->dayTargetVol = 0;
  fader->nightTargetVol = 0;
  eng::ScopedLogCapture log;
  fader->OnDusk();
  f.h.Step(10);
  EXPECT_EQ(f.Db("DayEnvVolume"), -80);
  EXPECT_EQ(f.Db("NightEnvVolume"), -80);
  f.h.Step(30);
  fader->OnDawn_BeforeSunrise();
  f.h.Step(40);
  EXPECT_EQ(f.Db("DayEnvVolume"), -80);
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
}

TEST(AudioDayNightFaderTest, TheLastNightWaitsInClassicAndFadesQuicklyOnlyThere) {
  struct Case {
    LocalGamestate::GameMode mode;
    float requestAfter;  // seconds after dusk
    float fade;
  };
  for (const Case& c : {Case{LocalGamestate::GameMode::Classic, 2, 0.25f},
                        Case{LocalGamestate::GameMode::EternalTrial, 0, 3}}) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    FaderFixture f;
    auto* spawner = f.h.scene().CreateGameObject("Spawner")->AddComponent<EnemySpawner>();
    spawner->waves.resize(3);
    f.h.Step();
    // Wave numbers count from 0, so 2 is the last of the three waves.
    spawner->wavenumber = 2;
    // The mode is static, so the old value is put back at the end of the round for the tests that
    // follow.
    const LocalGamestate::GameMode before = LocalGamestate::selectedGameMode;
    LocalGamestate::selectedGameMode = c.mode;
    AudioDayNightFader* fader = f.MakeFader();
    fader->transitionDelayInLastNight = 2;
    fader->quickMusicFadeInLastNight = true;
    fader->OnDusk();
    if (c.requestAfter > 0) {
      EXPECT_EQ(f.music->requestedMusic, nullptr);
      // The two steps enclose the delay of 2 s: no request yet at 1.9 s, the request made by 2.1
      // s.
      f.h.StepSeconds(1.9f);
      EXPECT_EQ(f.music->requestedMusic, nullptr);
      f.h.StepSeconds(0.2f);
    }
    EXPECT_EQ(f.music->requestedMusic, f.finalNight);
    EXPECT_EQ(f.music->requestedFadeDuration, c.fade);
    LocalGamestate::selectedGameMode = before;
  }
}

}  // namespace
}  // namespace vostamar

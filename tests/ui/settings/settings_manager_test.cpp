/*
 * Checks how the settings manager loads, repairs, stores and applies its options, by comparing its
 * getters, the stored preferences and the engine state they drive. A typical test writes
 * preferences, adds a manager to an empty scene and steps a frame, because loading happens in that
 * step and later writes to the preferences would not be seen by it. Several of the targets are
 * statics that outlive a test, such as the quality settings and the command line flag, so they are
 * put back at the end. A manager that is still alive makes the next one remove itself, which is
 * why tests that start several destroy all objects in between.
 */
#include "ui/settings/settings_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "engine/audio/audio_mixer.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "engine/platform/platform_module.h"
#include "engine/platform/screen.h"
#include "engine/platform/window.h"
#include "engine/render/render_settings.h"
#include "engine/services/feedback/feedback_player.h"
#include "engine/services/files.h"
#include "engine/services/preferences.h"
#include "engine/services/scoped_save_folder.h"
#include "tests/engine/platform/hidden_window.h"

namespace vostamar {
namespace {

using Prefs = eng::Preferences;
using MC = SettingsManager::MixerChannel;
using AA = SettingsManager::MsaaQuality;

// The members are destroyed in reverse order of declaration, so the mixer and the engine go before
// the save folder that the preferences live in.
class SettingsManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::QualitySettings::Reset();
    mixer = std::make_shared<eng::AudioMixer>();
    // Each exposed parameter is tied to one group and starts at 0 dB. The default master volume is
    // the only default that moves its parameter away from 0, so a wrong pairing of volume and
    // parameter shows up in the decibel checks.
    mixer->groups = {{"Master", "", 0}, {"Music", "Master", 0}, {"SFX", "Master", 0},
                     {"Environment", "Master", 0}};
    mixer->exposedParameters = {{"MasterVolume", "Master", 0},
                                {"SettingsMusicVolume", "Music", 0},
                                {"SettingsSFXVolume", "SFX", 0},
                                {"SettingsEnvironmentVolume", "Environment", 0}};
    mixer->OnLoaded();
  }
  void TearDown() override {
    // The objects go first, so nothing a component does while being destroyed can land after the
    // statics have been reset.
    harness.engine().scenes().DestroyEverything();
    eng::QualitySettings::Reset();
    eng::FeedbackPlayer::SetPositionShakesAllowed(true);
  }

  // A manager that wakes and starts (loads) in the next frame, as in the UI scene.
  SettingsManager* Start() {
    // The mixer is handed over between adding the component and stepping, because the load in that
    // step already sends the volumes to it.
    auto* m = harness.scene().CreateGameObject("SettingsManager")->AddComponent<SettingsManager>();
    m->mixer = mixer;
    harness.Step();
    return m;
  }
  float Db(const char* parameter) const {
    // Starts at 1, a level that no test expects, so a failed lookup cannot pass for a real
    // reading.
    float db = 1;
    EXPECT_TRUE(mixer->GetFloat(parameter, db));
    return db;
  }

  eng::ScopedSaveFolder save;
  eng::EngineHarness harness;
  std::shared_ptr<eng::AudioMixer> mixer;
};

TEST_F(SettingsManagerTest, FirstStartWritesTheDefaultsAndAppliesThem) {
  // Opened before the manager starts, since the messages of interest are written during the load.
  eng::ScopedLogCapture log;
  SettingsManager* m = Start();
  EXPECT_EQ(SettingsManager::Instance(), m);
  // The stored defaults, key by key.
  struct IntKey {
    const char* key;
    int value;
  };
  for (IntKey k : {IntKey{"Video_Fullscreen", 1}, {"Video_Vsync", 0}, {"Video_PostProcessing", 0},
                   {"Video_AntiAliasing", 2}, {"Audio_Initialized_1.1", 1},
                   {"Gameplay_Initialized_1.1", 1}, {"Gameplay_ResetUnitFormationEveryMorning", 0},
                   {"Gameplay_DisableTooltips", 0}, {"Gameplay_DisableVibration", 1},
                   {"Gameplay_DisableExtraTips", 0}, {"Gameplay_ArachnophobiaMode", 0},
                   {"Gameplay_DisplayTowerRangeOnInteract", 0}, {"Gameplay_EnableControlGroups", 0},
                   {"Gameplay_DisableScreenShake", 0}, {"Gameplay_EnableUnitDamageStats", 0},
                   {"Gameplay_EnableEnemyUnitDamageStats", 0}, {"Gameplay_EnableUnitStats", 0},
                   {"Gameplay_Colorblind", 0}}) {
    // HasKey shows that the load really wrote the key. The fallback of -7 below is no expected
    // value either, so a missing key fails both checks.
    EXPECT_TRUE(Prefs::HasKey(k.key)) << k.key;
    EXPECT_EQ(Prefs::GetInt(k.key, -7), k.value) << k.key;
  }
  struct FloatKey {
    const char* key;
    float value;
  };
  for (FloatKey k : {FloatKey{"Video_Renderscale", 1}, {"Video_BrightnessScale", 1},
                     {"Audio_Master", 0.6f}, {"Audio_Music", 1}, {"Audio_SFX", 1},
                     {"Audio_Environment", 1}, {"Gameplay_UIScaleFactor", 1}}) {
    EXPECT_FLOAT_EQ(Prefs::GetFloat(k.key, -7), k.value) << k.key;
  }
  // The fixture adds no platform module, so this is the size that is stored when there is no
  // window to ask.
  EXPECT_EQ(Prefs::GetInt("Video_ResWidth"), 1280);
  EXPECT_EQ(Prefs::GetInt("Video_ResHeight"), 720);
  // In memory, and applied.
  EXPECT_TRUE(m->Fullscreen());
  EXPECT_FALSE(m->VSync());
  EXPECT_FALSE(m->PostProcessing());
  // Three forms of one option: the preference holds the index 2, the manager holds the level _4x,
  // and the quality settings get the sample count 4.
  EXPECT_EQ(m->AntiAliasing(), AA::_4x);
  EXPECT_EQ(eng::QualitySettings::antiAliasing, 4);
  EXPECT_FLOAT_EQ(eng::QualitySettings::resolutionScale, 1);
  EXPECT_TRUE(m->IsVibrationOn());
  EXPECT_FLOAT_EQ(m->VolumeMaster(), 0.6f);
  // 20 * log10(0.6) is about -4.437 dB. The other three volumes are 1, which gives 0 dB.
  EXPECT_NEAR(Db("MasterVolume"), -4.437f, 0.001f);
  EXPECT_NEAR(Db("SettingsMusicVolume"), 0, 1e-6f);
  EXPECT_NEAR(Db("SettingsSFXVolume"), 0, 1e-6f);
  EXPECT_NEAR(Db("SettingsEnvironmentVolume"), 0, 1e-6f);
  EXPECT_EQ(harness.engine().application().targetFrameRate, 60);
  EXPECT_TRUE(log.Contains("Settings loaded"));
  EXPECT_FALSE(log.Contains("Settings: the stored"));  // nothing repaired on a first start
}

// The audio volumes depend on a marker key: while it exists the stored values are taken, and once
// it is gone the group returns to its defaults even though valid values are still stored. The
// video options are filled in key by key instead.
TEST_F(SettingsManagerTest, TheGroupMarkersRewriteTheirWholeGroup) {
  // Without this marker the four volumes written below would be replaced by the defaults during
  // the load.
  Prefs::SetInt("Audio_Initialized_1.1", 1);
  Prefs::SetFloat("Audio_Master", 0.2f);
  Prefs::SetFloat("Audio_Music", 0.3f);
  Prefs::SetFloat("Audio_SFX", 0.4f);
  Prefs::SetFloat("Audio_Environment", 0.5f);
  Prefs::SetInt("Gameplay_Initialized_1.1", 1);
  Prefs::SetInt("Gameplay_EnableControlGroups", 1);
  Prefs::SetInt("Video_Fullscreen", 0);
  Prefs::SetInt("Video_AntiAliasing", 3);
  // With the markers set, the stored values are taken.
  SettingsManager* m = Start();
  EXPECT_FLOAT_EQ(m->VolumeSFX(), 0.4f);
  EXPECT_TRUE(m->EnableControlGroups());
  EXPECT_FALSE(m->Fullscreen());
  EXPECT_EQ(m->AntiAliasing(), AA::_8x);
  // The first manager has to be gone before the next Start, otherwise the new one would remove
  // itself and nothing would be loaded again.
  harness.engine().scenes().DestroyEverything();
  harness.Step();

  // Deleting only the audio marker brings back all four volumes; deleting only "Video_Vsync"
  // brings back vertical sync off and leaves the other video options alone.
  Prefs::SetInt("Video_Vsync", 1);
  // Set to 1 first and then deleted, so the 0 read after the load can only be a default that was
  // written anew. A delete without effect would leave the 1.
  Prefs::DeleteKey("Video_Vsync");
  Prefs::DeleteKey("Audio_Initialized_1.1");
  m = Start();
  EXPECT_FLOAT_EQ(m->VolumeMaster(), 0.6f);
  // The preference still held 0.4 when the manager started, so the 1 shows that the missing marker
  // outweighs a valid stored value.
  EXPECT_FLOAT_EQ(m->VolumeSFX(), 1);
  EXPECT_FLOAT_EQ(m->VolumeMusic(), 1);
  EXPECT_EQ(Prefs::GetInt("Video_Vsync", -1), 0);
  // Full screen off, 8x and control groups on all differ from the defaults, so these checks show
  // that neither the missing audio marker nor the missing video key touched their neighbours.
  EXPECT_FALSE(m->Fullscreen());
  EXPECT_EQ(m->AntiAliasing(), AA::_8x);
  EXPECT_TRUE(m->EnableControlGroups());
}

// Each bad key is wrong in its own way: above the range, below it, not a number, another type, a
// scale of zero, infinity, or a whole number outside the accepted choices. Each one falls back
// alone, in memory and in the preferences.
TEST_F(SettingsManagerTest, InvalidStoredValuesFallBackToTheirDefaultsAndAreWrittenBack) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Both markers are set so that the values below are really read. Without them the groups would
  // be rewritten as on a first start, and the repair of single values would not be reached.
  Prefs::SetInt("Audio_Initialized_1.1", 1);
  Prefs::SetInt("Gameplay_Initialized_1.1", 1);
  Prefs::SetFloat("Audio_Master", 1.5f);
  Prefs::SetFloat("Audio_Music", -0.1f);
  Prefs::SetFloat("Audio_SFX", nan);
  Prefs::SetString("Audio_Environment", "loud");  // another kind of value
  Prefs::SetFloat("Video_Renderscale", 0);
  Prefs::SetFloat("Video_BrightnessScale", inf);
  // Reading any non-zero number as true would also give full screen, so it is the stored 1 checked
  // further down that proves the repair.
  Prefs::SetInt("Video_Fullscreen", 7);
  Prefs::SetInt("Gameplay_Colorblind", 9);
  Prefs::SetInt("Gameplay_DisableVibration", -3);
  // The default is 0, so a repair that reset the whole group would be noticed here.
  Prefs::SetInt("Gameplay_ArachnophobiaMode", 1);  // a valid value stays
  eng::ScopedLogCapture log;
  SettingsManager* m = Start();
  struct Row {
    const char* key;
    float inMemory;
    // The expected default, compared both with the getter's value and with what the preferences
    // hold after the load.
    float stored;
  };
  const Row rows[] = {
      {"Audio_Master", m->VolumeMaster(), 0.6f},
      {"Audio_Music", m->VolumeMusic(), 1},
      {"Audio_SFX", m->VolumeSFX(), 1},
      {"Audio_Environment", m->VolumeEnvironment(), 1},
      {"Video_Renderscale", m->Renderscale(), 1},
      {"Video_BrightnessScale", m->BrightnessScale(), 1},
  };
  for (const Row& r : rows) {
    EXPECT_FLOAT_EQ(r.inMemory, r.stored) << r.key;
    // The fallback of -1 lies outside every expected value. For "Audio_Environment", which held a
    // string, getting 1 here means that the key was rewritten as a float.
    EXPECT_FLOAT_EQ(Prefs::GetFloat(r.key, -1), r.stored) << r.key;
  }
  EXPECT_TRUE(m->Fullscreen());
  EXPECT_EQ(Prefs::GetInt("Video_Fullscreen", -1), 1);
  EXPECT_EQ(m->ColorblindMode(), SettingsManager::ColorBlindMode::Off);
  EXPECT_EQ(Prefs::GetInt("Gameplay_Colorblind", -1), 0);
  EXPECT_TRUE(m->IsVibrationOn());
  EXPECT_EQ(Prefs::GetInt("Gameplay_DisableVibration", -1), 1);
  EXPECT_TRUE(m->ArachnophobiaMode());
  EXPECT_FLOAT_EQ(eng::QualitySettings::resolutionScale, 1);
  // The quotes are part of the text searched for, so the log has to name the repaired key itself.
  EXPECT_TRUE(log.Contains("\"Audio_SFX\""));
  EXPECT_TRUE(log.Contains("\"Gameplay_Colorblind\""));
}

TEST_F(SettingsManagerTest, AntiAliasingIndexAndUiScaleRepairs) {
  struct Row {
    int storedIndex;
    AA level;
    int storedBack;
  };
  // An index outside 0 to 3 becomes Disabled and is written back as 0. This differs from a missing
  // key, which gets the first-start default, index 2 for 4x.
  for (Row r : {Row{0, AA::Disabled, 0}, {1, AA::_2x, 1}, {3, AA::_8x, 3}, {7, AA::Disabled, 0},
                {-1, AA::Disabled, 0}}) {
    Prefs::SetInt("Video_AntiAliasing", r.storedIndex);
    SettingsManager* m = Start();
    EXPECT_EQ(m->AntiAliasing(), r.level) << r.storedIndex;
    // The numeric value of the level is what reaches the quality settings, for example 8 for _8x,
    // while the preference keeps the index 3.
    EXPECT_EQ(eng::QualitySettings::antiAliasing, static_cast<int>(r.level)) << r.storedIndex;
    EXPECT_EQ(Prefs::GetInt("Video_AntiAliasing", -9), r.storedBack) << r.storedIndex;
    harness.engine().scenes().DestroyEverything();
    harness.Step();
  }
  struct Scale {
    float stored;
    float loaded;
    bool raises;
  };
  // Unusable factors, zero and not a number, become 1 without an event. Usable ones are clamped to
  // 0.8 to 1.2, and only a clamp raises the event: 1.5 becomes 1.2 and raises, 0.9 stays and does
  // not.
  for (Scale s : {Scale{0, 1, false}, {0.9f, 0.9f, false}, {1.5f, 1.2f, true},
                  {0.5f, 0.8f, true}, {std::numeric_limits<float>::quiet_NaN(), 1, false}}) {
    Prefs::SetInt("Gameplay_Initialized_1.1", 1);
    Prefs::SetFloat("Gameplay_UIScaleFactor", s.stored);
    // Start() cannot be used here, because it steps before returning and the event of the load
    // would be missed. The listener has to be connected between adding the component and the step.
    auto* m = harness.scene().CreateGameObject("SettingsManager")->AddComponent<SettingsManager>();
    int raised = 0;
    eng::Connection c = m->onUIScaleChange.Connect([&] { ++raised; });
    harness.Step();
    EXPECT_FLOAT_EQ(m->UiReferenceResolutionFactor(), s.loaded) << s.stored;
    EXPECT_FLOAT_EQ(Prefs::GetFloat("Gameplay_UIScaleFactor"), s.loaded) << s.stored;
    EXPECT_EQ(raised, s.raises ? 1 : 0) << s.stored;
    harness.engine().scenes().DestroyEverything();
    harness.Step();
  }
}

// The listeners are connected after the load, so the counters see only what the setters raise.
TEST_F(SettingsManagerTest, SettersStoreApplyAndRaise) {
  SettingsManager* m = Start();
  int unitStats = 0, enemyStats = 0, groups = 0, spiders = 0, pp = 0;
  eng::Connection c1 = m->onEnableUnitDamageStatsChange.Connect([&] { ++unitStats; });
  eng::Connection c2 = m->onEnableEnemyDamageUnitStatsChange.Connect([&] { ++enemyStats; });
  eng::Connection c3 = m->onEnableControlGroupsChange.Connect([&] { ++groups; });
  eng::Connection c4 = m->onArachnophobiaModeChange.Connect([&] { ++spiders; });
  eng::Connection c5 = m->onPPSettingsChange.Connect([&] { ++pp; });
  // Damage numbers raise only when switched off.
  m->SetEnabledUnitDamageStats(true);
  EXPECT_EQ(unitStats, 0);
  m->SetEnabledUnitDamageStats(false);
  EXPECT_EQ(unitStats, 1);
  m->SetEnabledEnemyUnitDamageStats(true);
  // Switching on and then off leaves the counter at 1, from the second call alone.
  m->SetEnabledEnemyUnitDamageStats(false);
  EXPECT_EQ(enemyStats, 1);
  m->SetEnableControlGroups(true);
  m->SetArachnophobiaMode(true);
  m->SetPostProcessing(true);
  EXPECT_EQ(groups, 1);
  EXPECT_EQ(spiders, 1);
  EXPECT_EQ(pp, 1);
  EXPECT_EQ(Prefs::GetInt("Gameplay_EnableControlGroups"), 1);
  // The vibration key's name is inverted: it stores 1 for vibration on.
  m->SetVibration(true);
  EXPECT_EQ(Prefs::GetInt("Gameplay_DisableVibration", -1), 1);
  m->SetVibration(false);
  EXPECT_EQ(Prefs::GetInt("Gameplay_DisableVibration", -1), 0);
  EXPECT_FALSE(m->IsVibrationOn());
  // Volumes are stored unchanged; the mixer gets decibels.
  m->SetAudioValue(0, MC::Music);
  // Silence is stored as plain 0, but its logarithm has no finite value, so the mixer gets the
  // floor of -80 dB.
  EXPECT_FLOAT_EQ(Prefs::GetFloat("Audio_Music", -1), 0);
  EXPECT_FLOAT_EQ(Db("SettingsMusicVolume"), -80);
  EXPECT_FLOAT_EQ(m->GetAudioVolume(MC::Music), 0);
  // Anti-aliasing with and without saving.
  m->SetAntiAliasing(AA::_8x);
  EXPECT_EQ(Prefs::GetInt("Video_AntiAliasing"), 3);
  // Changes only what the renderer uses. The manager and the preference keep 8x and index 3, so
  // the next load would bring 8x back.
  m->SetAntiAliasingWithoutSave(AA::_2x);
  EXPECT_EQ(eng::QualitySettings::antiAliasing, 2);
  EXPECT_EQ(m->AntiAliasing(), AA::_8x);
  EXPECT_EQ(Prefs::GetInt("Video_AntiAliasing"), 3);
  // The setter takes the mode as a plain number, and the same number is stored.
  m->SetColorblind(3);
  EXPECT_EQ(m->ColorblindMode(), SettingsManager::ColorBlindMode::PurpleEnemies);
  EXPECT_EQ(Prefs::GetInt("Gameplay_Colorblind"), 3);
}

// Options of all three groups are moved away from their defaults first. After each reset, an
// option of another group is checked to have kept its changed value.
TEST_F(SettingsManagerTest, ResetsRestoreTheirGroupOnly) {
  SettingsManager* m = Start();
  m->SetAudioValue(0.1f, MC::Master);
  m->SetEnableControlGroups(true);
  m->SetAntiAliasing(AA::Disabled);
  m->SetVSync(true);
  m->ResetAudioSettings();
  EXPECT_FLOAT_EQ(m->VolumeMaster(), 0.6f);
  EXPECT_TRUE(m->EnableControlGroups());
  m->ResetGameplaySettings();
  EXPECT_FALSE(m->EnableControlGroups());
  // Anti-aliasing is still off after the audio and gameplay resets, so only the video reset that
  // follows can bring 4x back.
  EXPECT_EQ(m->AntiAliasing(), AA::Disabled);
  m->ResetVideoSettings();
  EXPECT_EQ(m->AntiAliasing(), AA::_4x);
  EXPECT_FALSE(m->VSync());
}

TEST_F(SettingsManagerTest, DecibelsAndAntiAliasingTables) {
  // Inside this test the name hides the fixture's Db() method, which is not needed here.
  struct Db {
    float v, db;
  };
  // The formula is 20 * log10(v), held between -80 and 0: 0.5 gives -6.0206 and 0.0001 gives
  // exactly the floor. Zero, negative values and not a number also give the floor, and 2 is
  // treated like 1 instead of amplifying by about 6 dB.
  for (Db r : {Db{1, 0}, {0.5f, -6.0206f}, {0.6f, -4.437f}, {0.0001f, -80}, {0, -80}, {-1, -80},
               {2, 0}, {std::numeric_limits<float>::quiet_NaN(), -80}}) {
    EXPECT_NEAR(SettingsManager::PercentageToAudioLogarithmic(r.v), r.db, 0.001f) << r.v;
  }
  EXPECT_EQ(SettingsManager::IntToAALevel(0), AA::Disabled);
  EXPECT_EQ(SettingsManager::IntToAALevel(1), AA::_2x);
  EXPECT_EQ(SettingsManager::IntToAALevel(2), AA::_4x);
  EXPECT_EQ(SettingsManager::IntToAALevel(3), AA::_8x);
  EXPECT_EQ(SettingsManager::IntToAALevel(4), AA::Disabled);
  // The two conversions have to undo each other for every valid index, otherwise a saved choice
  // would load as another level.
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(SettingsManager::AALevelToInt(SettingsManager::IntToAALevel(i)), i);
  // 3 is a valid index but not a sample count, so as a level it maps to index 0.
  EXPECT_EQ(SettingsManager::AALevelToInt(static_cast<AA>(3)), 0);
}

TEST_F(SettingsManagerTest, AHandBrokenPreferencesFileStartsFromTheDefaults) {
  // Closed first, so that the next access reads the file written below and not values already held
  // in memory.
  Prefs::Close();
  const std::string path = save / eng::Preferences::kFileName;
  // The text breaks off in the middle of a key, so it is not valid JSON and no value can be taken
  // from it.
  ASSERT_TRUE(eng::Files::WriteText(path, "{\"Audio_Master\": {\"type\": \"float\", \"val"));
  eng::ScopedLogCapture log;
  SettingsManager* m = Start();
  EXPECT_FLOAT_EQ(m->VolumeMaster(), 0.6f);
  EXPECT_TRUE(m->IsVibrationOn());
  EXPECT_TRUE(Prefs::Save());
  // Closing after the save forces the next read to come from the file, which shows that a readable
  // one has replaced the broken text.
  Prefs::Close();
  EXPECT_FLOAT_EQ(Prefs::GetFloat("Audio_Master", -1), 0.6f);
}

// The option is the opposite of the permission: a stored 1 forbids position shakes and clearing it
// allows them again. The permission is a static of the feedback player, which is why TearDown
// allows it again.
TEST_F(SettingsManagerTest, ScreenShakeFollowsItsOption) {
  Prefs::SetInt("Gameplay_Initialized_1.1", 1);
  Prefs::SetInt("Gameplay_DisableScreenShake", 1);
  SettingsManager* m = Start();
  EXPECT_FALSE(eng::FeedbackPlayer::positionShakesAllowed());
  m->SetDisableScreenShake(false);
  EXPECT_TRUE(eng::FeedbackPlayer::positionShakesAllowed());
}

// The stored window mode holds from the start on desktop, in both directions, unless the command
// line chose one.
TEST(SettingsManagerWindow, TheStoredWindowModeIsAppliedAtStart) {
  eng::ScopedSaveFolder save;
  std::string error;
  std::unique_ptr<eng::Window> window = eng::test::OpenHiddenWindow(200, 100, &error);
  // The window needs a real graphics context, so on a machine without one the test is skipped and
  // not failed.
  if (!window) GTEST_SKIP() << "No OpenGL 3.3 context available: " << error;
  struct Row {
    int stored;
    bool commandLine;
    bool startFullScreen;
    bool expected;
  };
  // In the first two rows the window starts in the opposite of the stored mode, so it has to
  // switch. In the third, full screen is stored but the command line has chosen, so the window
  // stays as it was.
  for (Row r : {Row{0, false, true, false}, {1, false, false, true}, {1, true, false, false}}) {
    window->SetFullScreen(r.startFullScreen);
    Prefs::SetInt("Video_Fullscreen", r.stored);
    SettingsManager::windowModeFromCommandLine = r.commandLine;
    {
      // Each row gets its own engine, which is gone before the next row changes the window. The
      // window itself is shared by all rows.
      eng::EngineHarness harness;
      harness.engine().AddModule(
          std::make_unique<eng::PlatformModule>(*window, harness.engine().application()));
      // No mixer is assigned, so the load also has to get by without one.
      harness.scene().CreateGameObject("Settings")->AddComponent<SettingsManager>();
      harness.Step();
      EXPECT_EQ(window->fullScreen(), r.expected) << r.stored << " " << r.commandLine;
      harness.engine().scenes().DestroyEverything();
    }
  }
  // The flag is static and would otherwise keep later managers from applying their stored window
  // mode and size.
  SettingsManager::windowModeFromCommandLine = false;
  eng::Screen::Reset();
}

// The stored window size holds from the start (unless the command line chose one) and a choice
// on the settings screen sizes the window.
TEST(SettingsManagerWindow, TheStoredWindowSizeIsAppliedAtStartAndOnAChoice) {
  eng::ScopedSaveFolder save;
  std::string error;
  std::unique_ptr<eng::Window> window = eng::test::OpenHiddenWindow(200, 100, &error);
  if (!window) GTEST_SKIP() << "No OpenGL 3.3 context available: " << error;
  window->SetFullScreen(false);
  // Full screen is the default on a first start, so windowed mode is stored explicitly to make the
  // window size meaningful.
  Prefs::SetInt("Video_Fullscreen", 0);
  for (bool commandLine : {false, true}) {
    // The round before left the window at 800 by 450, so both rounds are brought to the same
    // starting size.
    window->SetResolution(200, 100);
    Prefs::SetInt("Video_ResWidth", 640);
    Prefs::SetInt("Video_ResHeight", 360);
    SettingsManager::windowModeFromCommandLine = commandLine;
    eng::EngineHarness harness;
    harness.engine().AddModule(
        std::make_unique<eng::PlatformModule>(*window, harness.engine().application()));
    auto* m = harness.scene().CreateGameObject("Settings")->AddComponent<SettingsManager>();
    harness.Step();
    EXPECT_EQ(window->size(), commandLine ? glm::ivec2(200, 100) : glm::ivec2(640, 360));
    // The command line only holds back the stored size at the start. A choice made afterwards
    // sizes the window in both rounds.
    m->SetResolution({800, 450, 60});
    EXPECT_EQ(window->size(), glm::ivec2(800, 450));
    EXPECT_EQ(Prefs::GetInt("Video_ResWidth"), 800);
    EXPECT_EQ(Prefs::GetInt("Video_ResHeight"), 450);
    // One missing dimension is enough to drop the whole request, so the valid height of 450 is not
    // taken over alone.
    m->SetResolution({0, 450, 60});  // no size: ignored
    EXPECT_EQ(m->CurrentResolution().width, 800);
    harness.engine().scenes().DestroyEverything();
  }
  SettingsManager::windowModeFromCommandLine = false;
  eng::Screen::Reset();
}

// The stored index selects a size that doubles with each step: 0 is 256, 1 is 512, 3 is 2048 and 4
// is 4096. A missing key is filled with index 3 silently, while an index out of range also becomes
// 3 but logs a warning.
TEST_F(SettingsManagerTest, TheShadowResolutionIsStoredAndApplied) {
  struct Row {
    int stored;  // kNone: missing
    int index;
    int size;
    bool repaired;
  };
  constexpr int kNone = -1000;
  for (Row r : {Row{kNone, 3, 2048, false}, {0, 0, 256, false}, {4, 4, 4096, false},
                {7, 3, 2048, true}, {-1, 3, 2048, true}}) {
    SCOPED_TRACE(r.stored);
    // The round before ended by storing index 1, which would otherwise be found by the row that
    // tests a missing key.
    Prefs::DeleteAll();
    if (r.stored != kNone) Prefs::SetInt("Video_ShadowResolution", r.stored);
    eng::ScopedLogCapture log;
    SettingsManager* m = Start();
    EXPECT_EQ(m->ShadowResolution(), r.index);
    EXPECT_EQ(eng::QualitySettings::EffectiveShadowMapSize(), r.size);
    EXPECT_EQ(Prefs::GetInt("Video_ShadowResolution", -99), r.index);
    EXPECT_EQ(log.Contains("Video_ShadowResolution", eng::LogLevel::Warning), r.repaired);
    // The setter keeps the current index when given a bad one, unlike the load, which falls back
    // to index 3.
    m->SetShadowResolution(9);  // no such size: ignored
    EXPECT_EQ(m->ShadowResolution(), r.index);
    m->SetShadowResolution(1);
    EXPECT_EQ(eng::QualitySettings::EffectiveShadowMapSize(), 512);
    harness.engine().scenes().DestroyEverything();
    harness.Step();
  }
}

TEST(SettingsManagerControls, ControlsLoadOneFrameAfterEnableAndConnectionsOncePerFrame) {
  eng::ScopedSaveFolder save;
  eng::EngineHarness harness;
  eng::InputSystem& input =
      eng::InputSystem::Install(harness.engine(), VOSTAMAR_SOURCE_DIR "/content/input");
  int loads = 0;
  // The loader is a static function object, so it is kept here and replaced by one that only
  // counts the calls.
  auto load = SettingsManager::loadControlConfig;
  SettingsManager::loadControlConfig = [&] { ++loads; };
  harness.scene().CreateGameObject("Settings")->AddComponent<SettingsManager>();
  EXPECT_EQ(loads, 0);
  // Two frames are needed: the manager is enabled in the first, and the load follows one frame
  // later.
  harness.Step();
  harness.Step();
  EXPECT_EQ(loads, 1);
  // Two controllers in the same frame: one load, one frame later.
  input.scripted().ConnectPad("Pad A");
  input.scripted().ConnectPad("Pad B");
  EXPECT_EQ(loads, 1);
  harness.Step();
  harness.Step();
  EXPECT_EQ(loads, 2);
  // A further frame without a new controller must not load again, so a request is used up once it
  // has been served.
  harness.Step();
  EXPECT_EQ(loads, 2);
  // The counting function refers to a local variable, so it must be replaced before this test
  // returns.
  SettingsManager::loadControlConfig = load;
  harness.engine().scenes().DestroyEverything();
}

TEST_F(SettingsManagerTest, ASecondManagerRemovesItself) {
  SettingsManager* first = Start();
  // The second object is destroyed during the step. A Ref can be tested afterwards, whereas a
  // plain pointer would be left dangling.
  eng::Ref<eng::GameObject> another = harness.scene().CreateGameObject("Another");
  another->AddComponent<SettingsManager>();
  harness.Step();
  EXPECT_EQ(SettingsManager::Instance(), first);
  EXPECT_FALSE(another);
}

}  // namespace
}  // namespace vostamar

/*
 * Drives the component that lowers anti-aliasing when frames are slow and raises it again when
 * they are fast. The fixture stores the player's choice, and each test steps frames of a fixed
 * length, so the frame rate is exact. Two values are watched: the level the component wants, in
 * _currentAntiAliasingLevel, and the level in force, in QualitySettings. They may differ for a
 * while, because a wanted level waits until 2 s after the last change.
 */
#include "presentation/rendering/dynamic_anti_aliasing_based_on_fps.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/render/render_settings.h"
#include "engine/services/scoped_save_folder.h"
#include "ui/settings/settings_manager.h"

namespace vostamar {
namespace {

using Msaa = SettingsManager::MsaaQuality;

// The player's choice and an anti-aliasing component; the frame rate is the harness's step.
class DynamicAntiAliasingTest : public ::testing::Test {
 protected:
  // The settings get a frame of their own before a test adds the anti-aliasing component that
  // depends on them.
  DynamicAntiAliasingTest() {
    settings = h.scene().CreateGameObject("Settings")->AddComponent<SettingsManager>();
    h.Step();
  }
  // QualitySettings is static, so a lowered level would leak into the next test.
  ~DynamicAntiAliasingTest() override { eng::QualitySettings::Reset(); }
  DynamicAntiAliasingBasedOnFPS* Start(Msaa chosen, float fps) {
    settings->antiAliasing = chosen;
    settings->SetAntiAliasingWithoutSave(chosen);
    h.delta = 1 / fps;
    return h.scene().CreateGameObject("AA")->AddComponent<DynamicAntiAliasingBasedOnFPS>();
  }
  eng::ScopedSaveFolder folder;
  eng::EngineHarness h;
  SettingsManager* settings = nullptr;
};

TEST_F(DynamicAntiAliasingTest, EightTimesAtTwentyGivesTwoAndComesBackAboveForty) {
  auto* aa = Start(Msaa::_8x, 20);
  h.Step(49);
  EXPECT_EQ(eng::QualitySettings::antiAliasing, 8) << "waits for a full window";
  h.Step(2);
  EXPECT_EQ(eng::QualitySettings::antiAliasing, 2);
  // After 60 frames at 60 fps the wanted level is 8 again. The applied one holds: 1 s after the
  // last change is too soon, 1 + 1.5 = 2.5 s is enough.
  h.delta = 1.0f / 60;
  h.StepSeconds(1);
  EXPECT_EQ(aa->_currentAntiAliasingLevel, 8);
  EXPECT_EQ(eng::QualitySettings::antiAliasing, 2) << "within 2 s of the last change";
  h.StepSeconds(1.5f);
  EXPECT_EQ(eng::QualitySettings::antiAliasing, 8);
}

TEST_F(DynamicAntiAliasingTest, SeventeenHalvesToFourAtOnceAndAppliesOneAfterTheInterval) {
  auto* aa = Start(Msaa::_8x, 17);
  h.Step(50);
  EXPECT_EQ(eng::QualitySettings::antiAliasing, 4);
  // Once the window of 50 frames is full, each further slow frame halves the wanted level: 8 to 4
  // on frame 50, then 2 and 1 on frames 51 and 52.
  h.Step(2);
  EXPECT_EQ(aa->_currentAntiAliasingLevel, 1) << "wanted 2, then 1";
  EXPECT_EQ(eng::QualitySettings::antiAliasing, 4);
  // The wanted level is applied once the interval has passed, not left pending.
  h.StepSeconds(2.2f);
  EXPECT_EQ(eng::QualitySettings::antiAliasing, 1);
}

TEST_F(DynamicAntiAliasingTest, TwoTimesAtTwentySevenStaysBecauseFourNeedsAHigherChoice) {
  auto* aa = Start(Msaa::_2x, 27);
  h.StepSeconds(5);
  EXPECT_EQ(aa->_currentAntiAliasingLevel, 2);
  EXPECT_EQ(eng::QualitySettings::antiAliasing, 2);
}

TEST_F(DynamicAntiAliasingTest, FocusRestoresTheChoiceAtOnceAndWaitsSeventyFrames) {
  auto* aa = Start(Msaa::_8x, 20);
  h.StepSeconds(3);
  ASSERT_EQ(eng::QualitySettings::antiAliasing, 2);
  h.StepSeconds(2.5f);  // the last change is old enough to apply the next one at once
  aa->OnApplicationFocus(true);
  EXPECT_EQ(eng::QualitySettings::antiAliasing, 8);
  EXPECT_EQ(aa->passedFrames, -20);
  // Counting from -20, the 50-frame window is full after 70 frames, so frame 69 must still show
  // the player's choice.
  h.Step(69);
  EXPECT_EQ(eng::QualitySettings::antiAliasing, 8);
  h.Step(1);
  EXPECT_EQ(eng::QualitySettings::antiAliasing, 2);
}

TEST_F(DynamicAntiAliasingTest, AWindowWithoutTimeChangesNothing) {
  auto* aa = Start(Msaa::_8x, 20);
  aa->_currentAntiAliasingLevel = 2;
  // 100 frames is past the window, so it is the missing time alone that gives a rate of 0.
  aa->passedFrames = 100;
  EXPECT_EQ(aa->CalculateFPS(), 0);
  h.delta = 0;  // frames that take no time would read as an endless frame rate
  h.Step(60);
  EXPECT_EQ(aa->_currentAntiAliasingLevel, 2);
  EXPECT_EQ(eng::QualitySettings::antiAliasing, 8);
}

}  // namespace
}  // namespace vostamar

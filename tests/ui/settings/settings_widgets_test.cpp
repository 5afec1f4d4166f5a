/*
 * Operates the rows of the settings screen as a player would and follows each change through the
 * manager to the stored preference and to the engine state it controls. Rows are found by path
 * under their tab's content, after the tab has been opened so that they show current values. The
 * direction back is covered as well: showing a row must display the setting without storing
 * anything. The remaining tests cover components that react to a setting, the question before the
 * progress is reset, and rows left without a manager.
 */
#include "ui/settings/settings_widgets.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/render/material.h"
#include "engine/services/feedback/feedback_player.h"
#include "engine/services/files.h"
#include "engine/services/localization.h"
#include "engine/services/preferences.h"
#include "engine/ui/graphic.h"
#include "tests/ui/settings/settings_screen_fixture.h"
#include "ui/checkbox.h"
#include "ui/enum_selector.h"
#include "ui/voui_slider.h"

namespace vostamar {
namespace {

using Prefs = eng::Preferences;

class SettingsWidgets : public test::SettingsScreenTest {
 protected:
  // The language and the permission for shakes are static, so a test that changes them would
  // affect those that follow.
  void TearDown() override {
    eng::Localization::SetCurrentLanguage("English");
    eng::FeedbackPlayer::SetPositionShakesAllowed(true);
    test::SettingsScreenTest::TearDown();
  }
  // A missing object is reported with its path and gives null, as does an object without the
  // component, so tests check the result before they rely on it.
  template <class T>
  T* Row(const std::string& path) {
    eng::GameObject* g = Find(path);
    EXPECT_NE(g, nullptr) << path;
    return g ? g->GetComponent<T>() : nullptr;
  }
  // The placeholder text lets a missing selector fail a comparison instead of being dereferenced.
  std::string Shown(EnumSelector* e) { return e && e->display ? e->display->text : "<none>"; }
};

TEST_F(SettingsWidgets, EveryCheckboxRowChangesItsOption) {
  const SettingsManager& s = *settings_;
  struct Case {
    const char* tab;
    const char* row;
    std::function<bool()> option;
    const char* key;  // its stored preference
  };
  // The options are functions and not values because each is read again after every press. The
  // vibration row fits the same check, since its key holds 1 while vibration is on despite its
  // name.
  const Case cases[] = {
      {"Audio Video", "Full Screen", [&] { return s.Fullscreen(); }, "Video_Fullscreen"},
      {"Audio Video", "Vertical Sync", [&] { return s.VSync(); }, "Video_Vsync"},
      {"Gameplay", "Reset Units Every Morning", [&] { return s.ResetUnitFormationEveryMorning(); },
       "Gameplay_ResetUnitFormationEveryMorning"},
      {"Gameplay", "Tower Ranges On Interact", [&] { return s.DisplayTowerRangesOnInteract(); },
       "Gameplay_DisplayTowerRangeOnInteract"},
      {"Gameplay", "Unit Damage Numbers", [&] { return s.EnableUnitDamageStats(); },
       "Gameplay_EnableUnitDamageStats"},
      {"Gameplay", "Enemy Damage Numbers", [&] { return s.EnableEnemyUnitDamageStats(); },
       "Gameplay_EnableEnemyUnitDamageStats"},
      {"Gameplay", "Unit Stats", [&] { return s.EnableUnitStats(); }, "Gameplay_EnableUnitStats"},
      {"Gameplay", "Hide Tooltips", [&] { return s.DisableTooltips(); }, "Gameplay_DisableTooltips"},
      {"Gameplay", "Hide Extra Tips", [&] { return s.DisableExtraTips(); },
       "Gameplay_DisableExtraTips"},
      {"Accessibility", "Disable Screen Shake", [&] { return s.DisableScreenShake(); },
       "Gameplay_DisableScreenShake"},
      {"Accessibility", "Vibration", [&] { return s.IsVibrationOn(); }, "Gameplay_DisableVibration"},
      {"Accessibility", "Arachnophobia Mode", [&] { return s.ArachnophobiaMode(); },
       "Gameplay_ArachnophobiaMode"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    Open(c.tab);
    // The content of the "Audio Video" tab is called "Audio Content", while the other tabs use
    // their own name. Comparing with a std::string compares the text and not the pointers.
    const std::string path = std::string(c.tab == std::string("Audio Video") ? "Audio" : c.tab) +
                             " Content/" + c.row;
    auto* catcher = Row<VOUICheckboxMouseCatcher>(path);
    ASSERT_NE(catcher, nullptr);
    Checkbox* box = catcher->target.get();
    const bool before = c.option();
    EXPECT_EQ(box->state, before) << "shows the stored value";
    // Pressed twice: the first press proves the change and its stored value, the second returns
    // the option to where it was for the checks that follow.
    catcher->Apply();
    EXPECT_EQ(c.option(), !before);
    EXPECT_EQ(Prefs::GetInt(c.key, -1), !before ? 1 : 0);
    catcher->Apply();
    EXPECT_EQ(c.option(), before);
  }
  // Taking effect: the screen-shake switch of the feedback players.
  Open("Accessibility");
  // The loop left the option at its default, off, so this single press switches it on and shakes
  // are forbidden.
  Row<VOUICheckboxMouseCatcher>("Accessibility Content/Disable Screen Shake")->Apply();
  EXPECT_FALSE(eng::FeedbackPlayer::positionShakesAllowed());
}

TEST_F(SettingsWidgets, SlidersShowAndStoreTheirValues) {
  auto* master = Row<VOUISlider>("Audio Content/Master Volume");
  ASSERT_NE(master, nullptr);
  EXPECT_FLOAT_EQ(master->value, settings_->VolumeMaster());
  EXPECT_EQ(master->display->text, "60%");
  // One step is 0.05, so 0.6 becomes 0.55.
  master->Navigate(master->decrease);
  EXPECT_NEAR(settings_->VolumeMaster(), 0.55f, 1e-5f);
  EXPECT_NEAR(Prefs::GetFloat("Audio_Master"), 0.55f, 1e-5f);

  auto* scale = Row<VOUISlider>("Audio Content/Render Scale");
  scale->Navigate(scale->decrease);
  EXPECT_NEAR(settings_->Renderscale(), 0.95f, 1e-5f);
  EXPECT_NEAR(eng::QualitySettings::resolutionScale, 0.95f, 1e-5f);
}

TEST_F(SettingsWidgets, TheUIScaleRowShowsOneMinusTheFactorAndNeverStoresItByShowing) {
  settings_->SetUIReferenceResolutionScaleFactor(0.9f);
  int raised = 0;
  eng::Connection c = settings_->onUIScaleChange.Connect([&] { ++raised; });
  Open("Accessibility");
  auto* slider = Row<VOUISliderRelative>("Accessibility Content/Interface Scale");
  ASSERT_NE(slider, nullptr);
  // The row shows 1 minus the factor, so a factor of 0.9 appears as 0.1.
  EXPECT_NEAR(slider->value, 0.1f, 1e-5f);
  // Written past the manager, which still holds 0.9. If showing the row stored its value, the
  // preference would go back to 0.9.
  Prefs::SetFloat("Gameplay_UIScaleFactor", 0.85f);  // stands out if showing writes it
  // Leaving the tab and coming back makes the row show its value again, which is the moment that
  // must not store anything.
  Open("Gameplay");
  Open("Accessibility");
  EXPECT_EQ(raised, 0);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("Gameplay_UIScaleFactor"), 0.85f);
  // A step by the player stores 1 - value.
  slider->Navigate(slider->increase);
  // The step takes the row from 0.1 to 0.15, and 1 - 0.15 is 0.85.
  EXPECT_NEAR(settings_->UiReferenceResolutionFactor(), 0.85f, 1e-5f);
  EXPECT_EQ(raised, 1);
}

TEST_F(SettingsWidgets, TheAntiAliasingRowStoresItsIndex) {
  auto* aa = Row<EnumSelector>("Audio Content/Anti-Aliasing");
  ASSERT_NE(aa, nullptr);
  EXPECT_EQ(Shown(aa), "4x");
  // The row starts on index 2, so one step gives index 3. The preference gets that index and the
  // quality settings get the sample count 8.
  aa->Navigate(aa->increase);
  EXPECT_EQ(Shown(aa), "8x");
  EXPECT_EQ(Prefs::GetInt("Video_AntiAliasing"), 3);
  EXPECT_EQ(eng::QualitySettings::antiAliasing, 8);
  aa->Navigate(aa->increase);  // wraps to Disabled
  EXPECT_EQ(Prefs::GetInt("Video_AntiAliasing"), 0);

  // The video reset shows the defaults again.
  Row<VOUITextButton>("Audio Content/Reset Video")->Apply();
  // The row last showed Disabled. The reset changes the setting without using this row, so the row
  // has to be refreshed to show 4x again.
  EXPECT_EQ(Shown(aa), "4x");
  EXPECT_TRUE(Row<VOUICheckboxMouseCatcher>("Audio Content/Full Screen")->target->state);
}

TEST_F(SettingsWidgets, TheShadowAndWindowSizeRows) {
  auto* shadows = Row<EnumSelector>("Audio Content/Shadow Resolution");
  ASSERT_NE(shadows, nullptr);
  // The order matters, because the position in the list is the stored index: "2048" at position 3
  // is the default and one step up stores 4.
  EXPECT_EQ(shadows->options, (std::vector<std::string>{"256", "512", "1024", "2048", "4096"}));
  EXPECT_EQ(Shown(shadows), "2048");
  shadows->Navigate(shadows->increase);
  EXPECT_EQ(eng::QualitySettings::EffectiveShadowMapSize(), 4096);
  EXPECT_EQ(Prefs::GetInt("Video_ShadowResolution"), 4);
  // Without a window there are no display modes: the row offers nothing and changes nothing.
  auto* size = Row<EnumSelector>("Audio Content/Resolution");
  ASSERT_NE(size, nullptr);
  EXPECT_TRUE(size->options.empty());
  size->Navigate(size->increase);
  EXPECT_EQ(settings_->CurrentResolution().width, eng::Screen::width());
  // Only width and height are compared. The third number may differ, as with 60 and 144 here, and
  // the two still count as the same.
  EXPECT_TRUE(ResolutionExtensions::CompareResolutions({1280, 720, 60}, {1280, 720, 144}));
  EXPECT_FALSE(ResolutionExtensions::CompareResolutions({1280, 720, 60}, {1280, 800, 60}));
}

TEST_F(SettingsWidgets, TheBrightnessRowBrightensTheSharedMaterials) {
  eng::GameObject* g = h_.scene().CreateGameObject("Brightness");
  auto* helper = g->AddComponent<SettingsBrightnessHelper>();
  helper->mat = "Grass";
  // The helper needs a frame to start before it has written the brightness to the material.
  Step();
  std::shared_ptr<eng::Material> grass = eng::MaterialLibrary::Get("Grass");
  // The fallback is -1, so reading 1 means that the property really exists on the material.
  EXPECT_FLOAT_EQ(grass->GetFloat("_Brightness", -1), 1);
  Open("Accessibility");
  auto* slider = Row<VOUISlider>("Accessibility Content/Brightness");
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->display->text, "100%");
  slider->Navigate(slider->increase);
  EXPECT_NEAR(settings_->BrightnessScale(), 1.05f, 1e-5f);
  EXPECT_NEAR(grass->GetFloat("_Brightness", -1), 1.05f, 1e-5f);
  // The material is shared, so its helper has to restore a brightness of 1 when it goes. This is
  // checked without stepping, so it must happen during the destroy itself.
  eng::Destroy(g);
  EXPECT_FLOAT_EQ(grass->GetFloat("_Brightness", -1), 1);
}

TEST_F(SettingsWidgets, ArachnophobiaModeSwapsTheSpiderMeshes) {
  eng::GameObject* spider = h_.scene().CreateGameObject("Spider");
  eng::GameObject* legs = h_.scene().CreateGameObject("Legs");
  eng::GameObject* blob = h_.scene().CreateGameObject("Blob");
  legs->transform().SetParent(&spider->transform());
  blob->transform().SetParent(&spider->transform());
  auto* swap = spider->AddComponent<ArachnophobiaSettings>();
  swap->defaultMesh = legs;
  swap->arachnophobiaMesh = blob;
  Step();
  // Both meshes are active at first because the component changes nothing while the mode is off.
  // Only after the mode has been switched on and off again is exactly the default mesh shown.
  EXPECT_TRUE(legs->activeSelf()) << "the mode is off: the meshes stay as authored";
  EXPECT_TRUE(blob->activeSelf());
  Open("Accessibility");
  auto* row = Row<VOUICheckboxMouseCatcher>("Accessibility Content/Arachnophobia Mode");
  row->Apply();
  EXPECT_FALSE(legs->activeSelf());
  EXPECT_TRUE(blob->activeSelf());
  row->Apply();
  EXPECT_TRUE(legs->activeSelf());
  EXPECT_FALSE(blob->activeSelf());
}

TEST_F(SettingsWidgets, TheLanguageRowSwitchesTheLanguageAndTheColourNamesFollow) {
  Open("Gameplay");
  auto* language = Row<EnumSelector>("Gameplay Content/Language");
  ASSERT_NE(language, nullptr);
  EXPECT_EQ(Shown(language), "English");
  language->Navigate(language->increase);
  EXPECT_EQ(eng::Localization::currentLanguage(), "German");
  // The caption is translated as part of the switch, since no frame passes between the step on the
  // row and this check.
  EXPECT_EQ(Find("Gameplay Content/Language/Caption")->GetComponent<eng::Text>()->text, "Sprache");
  Open("Accessibility");
  Step(2);
  auto* colours = Row<EnumSelector>("Accessibility Content/Colorblind Mode");
  // "Aus" is German for off. The option names come from the current language, but the choice is
  // still stored by position, so one step gives YellowEnemies whatever the language.
  EXPECT_EQ(Shown(colours), "Aus");
  colours->Navigate(colours->increase);
  EXPECT_EQ(settings_->ColorblindMode(), SettingsManager::ColorBlindMode::YellowEnemies);

  Open("Gameplay");
  // Makes sure that the language differs from the start value before the reset. The expected
  // result is read from the device, as it depends on the machine that runs the test.
  eng::Localization::SetCurrentLanguage("German");
  Row<VOUITextButton>("Gameplay Content/Reset Language")->Apply();
  EXPECT_EQ(eng::Localization::currentLanguage(), eng::Localization::deviceLanguage());
  EXPECT_EQ(Shown(language), eng::Localization::deviceLanguage());
}

TEST_F(SettingsWidgets, ControlGroupsOpenTheirExplanationOnlyWhenSwitchedOn) {
  Open("Gameplay");
  auto* row = Row<VOUICheckboxMouseCatcher>("Gameplay Content/Control Groups");
  // The checkbox and this widget sit on the same object, so pressing the first is what lets the
  // second open the explanation.
  auto* widget = Row<SettingsEnableControlGroups>("Gameplay Content/Control Groups");
  ASSERT_TRUE(row && widget && widget->controlGroupTutorialUI);
  ASSERT_FALSE(settings_->EnableControlGroups());
  row->Apply();
  EXPECT_TRUE(settings_->EnableControlGroups());
  EXPECT_EQ(UIFrameManager::instance->ActiveFrame(), widget->controlGroupTutorialUI.get());
  // The explanation lies on top of the settings, so closing it must lead back to the settings
  // frame before the row can be pressed again.
  UIFrameManager::instance->CloseActiveFrame();
  ASSERT_EQ(UIFrameManager::instance->ActiveFrame(), frame_);
  row->Apply();
  EXPECT_FALSE(settings_->EnableControlGroups());
  EXPECT_EQ(UIFrameManager::instance->ActiveFrame(), frame_);
}

TEST_F(SettingsWidgets, ResettingTheProgressAsksFirst) {
  const std::string save = eng::Files::Join(eng::Files::persistentDataPath(), "VostaSave.sav");
  ASSERT_TRUE(eng::Files::WriteText(save, "profile"));
  Open("Gameplay");
  auto* button = Row<VOUITextButton>("Gameplay Content/Reset Progress");
  auto* reset = Row<SettingsResetGameProgress>("Gameplay Content/Reset Progress");
  ASSERT_TRUE(button && reset && reset->confirmationFrame);
  // Pressing the button only opens the question. The file is deleted by the confirmation alone.
  button->Apply();
  EXPECT_EQ(UIFrameManager::instance->ActiveFrame(), reset->confirmationFrame.get());
  EXPECT_TRUE(eng::Files::Exists(save)) << "nothing is reset before the answer";
  // "No" closes the question and keeps everything.
  UIFrameManager::instance->CloseActiveFrame();
  EXPECT_EQ(UIFrameManager::instance->ActiveFrame(), frame_);
  EXPECT_TRUE(eng::Files::Exists(save));
  // "Yes" resets.
  button->Apply();
  // Called directly in place of the answer button. Besides deleting the file it closes the
  // question, so the settings frame is active again.
  EXPECT_TRUE(reset->ConfirmResetGameProgress());
  EXPECT_FALSE(eng::Files::Exists(save));
  EXPECT_EQ(UIFrameManager::instance->ActiveFrame(), frame_);
}

TEST_F(SettingsWidgets, WithoutASettingsManagerRowsKeepTheirControls) {
  auto* master = Row<VOUISlider>("Audio Content/Master Volume");
  // The fixture's pointer to the manager dangles from here on and must not be used for the rest of
  // the test.
  eng::Destroy(&settings_->gameObject());
  Step();
  master->SetValue(0.25f);
  // Opening another tab and returning makes the rows load their values again. With no manager to
  // ask, the slider has to keep the 0.25 set above.
  Open("Gameplay");
  Open("Audio Video");
  EXPECT_FLOAT_EQ(master->value, 0.25f);
  master->Navigate(master->increase);  // nothing to store into, nothing breaks
  EXPECT_NEAR(master->value, 0.3f, 1e-5f);
}

}  // namespace
}  // namespace vostamar

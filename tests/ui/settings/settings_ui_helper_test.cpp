/*
 * Drives the tabs of the settings screen and compares the helper's idea of the open tab with the
 * frame's selection and with which content is active. Most tests use the shared fixture, where the
 * screen is already open on its first tab, and move with menu actions or by selecting a tab
 * button. The last test loads the game's UI scene instead, to check the references between the
 * screen, the title and the reset question.
 */
#include "ui/settings/settings_ui_helper.h"

#include <gtest/gtest.h>

#include <vector>

#include "menus/title/title_screen_ui_helper.h"
#include "tests/ui/settings/settings_screen_fixture.h"
#include "ui/enum_selector.h"
#include "ui/input/key_rebinder.h"

namespace vostamar {
namespace {

class SettingsTabs : public test::SettingsScreenTest {
 protected:
  const SettingsUIHelper::SettingsTab* Current() { return helper_->currentSelectedTab(); }
};

TEST_F(SettingsTabs, TheScreenOpensOnTheFirstTabWithOnlyItsRowsShown) {
  EXPECT_EQ(frame_->CurrentSelection(), Tab("Audio Video"));
  EXPECT_EQ(Current(), &helper_->audioTab);
  EXPECT_TRUE(helper_->audioTab.contentParent->activeSelf());
  for (auto* t : {&helper_->gameplayTab, &helper_->accessibilityTab, &helper_->controlsTab})
    EXPECT_FALSE(t->contentParent->activeSelf());
  EXPECT_TRUE(helper_->HasAccessibilityTab());
  EXPECT_EQ(helper_->tabs().size(), 4u);
}

// The list starts with the second tab because the screen opens on the audio tab, so the fourth
// press is the one that wraps around.
TEST_F(SettingsTabs, TheTabKeysCycleThroughEveryTabBothWays) {
  const std::vector<const SettingsUIHelper::SettingsTab*> forwards = {
      &helper_->gameplayTab, &helper_->accessibilityTab, &helper_->controlsTab, &helper_->audioTab};
  for (const auto* expected : forwards) {
    Tap("NextTab");
    EXPECT_EQ(Current(), expected);
    // Changing tabs also moves the selection onto the new tab's button, so Up and Down start from
    // there.
    EXPECT_EQ(frame_->CurrentSelection(), expected->parentElement.get());
    EXPECT_TRUE(expected->contentParent->activeSelf());
  }
  Tap("PrevTab");  // from the first tab to the last
  EXPECT_EQ(Current(), &helper_->controlsTab);
  EXPECT_FALSE(helper_->audioTab.contentParent->activeSelf());
}

// The tab button and its rows form a ring: down from the button leads to the first row, down from
// the last row leads back to the button, and the upward links run the other way round.
TEST_F(SettingsTabs, UpAndDownRunThroughTheRowsAndBackThroughTheTabButton) {
  Open("Accessibility");
  VostamarUIElement* button = Tab("Accessibility");
  std::vector<VostamarUIElement*> rows;
  // Children without a UI element component cannot be selected and are left out, so the list holds
  // the rows in the order the links must follow.
  for (eng::Transform* c : helper_->accessibilityTab.contentParent->transform().children())
    if (auto* e = c->gameObject().GetComponent<VostamarUIElement>()) rows.push_back(e);
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(button->botNav.get(), rows.front());
  EXPECT_EQ(button->topNav.get(), rows.back());
  EXPECT_EQ(rows.front()->topNav.get(), button);
  EXPECT_EQ(rows.back()->botNav.get(), button);
  for (size_t i = 1; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i]->topNav.get(), rows[i - 1]);
    EXPECT_EQ(rows[i - 1]->botNav.get(), rows[i]);
  }
  // As the keys walk it.
  Tap("Menu Down");
  EXPECT_EQ(frame_->CurrentSelection(), rows.front());
  // The first press goes from the first row back to the button, the second wraps from there to the
  // last row.
  Tap("Menu Up");
  Tap("Menu Up");
  EXPECT_EQ(frame_->CurrentSelection(), rows.back());
}

TEST_F(SettingsTabs, TheOpenTabIsMarkedWhileItsRowsAreSelected) {
  VOUITextButton* audio = Tab("Audio Video");
  Tap("Menu Down");
  EXPECT_NE(frame_->CurrentSelection(), audio);
  // With the selection on a row, the button no longer looks selected by itself, so the override
  // style is what marks the open tab.
  EXPECT_TRUE(audio->applyOverrideStyle);
  EXPECT_EQ(Current(), &helper_->audioTab) << "a row keeps its tab open";
  Open("Gameplay");
  EXPECT_FALSE(audio->applyOverrideStyle);
  EXPECT_FALSE(helper_->audioTab.contentParent->activeSelf());
}

TEST_F(SettingsTabs, TheControlsTabListsItsRowsUnderThePickerAndLinksThemItself) {
  Open("Controls");
  KeyRebinder* rebinder = helper_->controlsTab.contentParent->GetComponent<KeyRebinder>();
  ASSERT_NE(rebinder, nullptr);
  // Every rebindable action of the four categories, axes with two rows.
  int expected = 0;
  // The expected count comes from the input configuration, so adding an action does not break the
  // test. An axis counts twice, as it is bound separately for each direction.
  for (const eng::InputAction& a : input_->config().actions) {
    const eng::InputCategory* c = input_->config().FindActionCategory(a.categoryId);
    // Actions that the player cannot reassign, that have no category or that belong to the cheat
    // menu get no row.
    if (!a.userAssignable || !c || c->name == "Cheat Menu") continue;
    expected += a.type == eng::InputActionType::Axis ? 2 : 1;
  }
  EXPECT_EQ(static_cast<int>(rebinder->buttons().size()), expected);
  Tap("Menu Down");
  EXPECT_EQ(frame_->CurrentSelection(),
            rebinder->controllerSelector->target.get()) << "the picker comes first";
  // Up from the tab button has to reach the last binding row, so the ring is closed here too,
  // although the rebinder sets these links.
  EXPECT_EQ(Tab("Controls")->topNav.get(), rebinder->buttons().back()->target.get());
}

TEST_F(SettingsTabs, TheDimmingShowsOutsideTheMainMenuOnly) {
  // The test scene is its own main menu (the frame manager's title scene).
  ASSERT_TRUE(UIFrameManager::instance->InMainMenu());
  EXPECT_FALSE(helper_->dimBG->activeSelf());
  // Naming another scene as the title makes the manager report that it is outside the main menu,
  // without loading a second scene.
  UIFrameManager::instance->titleFrameSceneName = "Somewhere Else";
  // The frame is already open, so the handler is called directly to have the dimming decided
  // again.
  helper_->OnShow();
  EXPECT_TRUE(helper_->dimBG->activeSelf());
}

}  // namespace
}  // namespace vostamar


namespace vostamar {
namespace {

// The game's UI scene: the title's Settings button opens this screen, and the questions of the
// two resets are wired to it.
TEST(SettingsInTheUIScene, TheTitleOpensTheScreenAndTheQuestionsAreWired) {
  eng::ScopedSaveFolder save;
  eng::EngineHarness h;
  eng::Content& content = eng::Content::Install(h.engine(), VOSTAMAR_SOURCE_DIR "/content");
  eng::InputSystem::Install(h.engine(), VOSTAMAR_SOURCE_DIR "/content/input");
  RegisterAllGameTypes(content.types());
  ASSERT_NE(h.engine().scenes().LoadScene("_UI"), nullptr);
  EXPECT_EQ(content.TakeErrorCount(), 0);
  h.Step(2);
  SettingsUIHelper* helper = nullptr;
  for (SettingsUIHelper* s : eng::FindObjectsOfType<SettingsUIHelper>(true)) helper = s;
  TitleScreenUIHelper* title = nullptr;
  for (TitleScreenUIHelper* t : eng::FindObjectsOfType<TitleScreenUIHelper>(true)) title = t;
  // One check covers all three lookups, since everything below follows pointers taken from them.
  ASSERT_TRUE(helper && title && UIFrameManager::instance);
  EXPECT_EQ(title->settingsFrame.get(), helper->targetFrame.get());
  UIFrame* resetControls = UIFrameManager::instance->resetControlsFrame.get();
  ASSERT_NE(resetControls, nullptr);
  UIFrameManager::instance->ChangeActiveFrame(helper->targetFrame.get());
  h.Step();
  EXPECT_EQ(helper->currentSelectedTab(), &helper->audioTab);
  // The question opens on top of the settings frame: the active frame changes, but the settings
  // object stays active in the hierarchy.
  UIFrameManager::ShowResetControlsFrame();
  EXPECT_EQ(UIFrameManager::instance->ActiveFrame(), resetControls);
  EXPECT_TRUE(helper->targetFrame->gameObject().activeInHierarchy()) << "stays shown below";
  h.engine().scenes().DestroyEverything();
}

}  // namespace
}  // namespace vostamar

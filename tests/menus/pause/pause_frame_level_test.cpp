// The pause screen in the demo level with the UI scene, driven by the menu keys alone: it opens
// over a frozen game with the coming night's enemies and the units grouped by kind, switches between the loadout and the
// units, steps the previewed night and returns it when the selection leaves, keeps the game
// frozen in the settings and the resign question, and a confirmed resign loses the match. The
// tooltip beside the grids describes the selected loadout item or enemy, and hides on a button.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/game_start.h"
#include "core/perk_system/equippable.h"
#include "core/perk_system/perk_manager.h"
#include "core/local_gamestate.h"
#include "core/scene_transition_manager.h"
#include "engine/content/content.h"
#include "engine/content/instantiate.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input.h"
#include "engine/navigation/navigation_world.h"
#include "engine/platform/cursor.h"
#include "engine/platform/screen.h"
#include "engine/services/files.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "menus/pause/night_preview_controls.h"
#include "menus/pause/pause_ui_loadout_helper.h"
#include "menus/pause/player_units_info.h"
#include "menus/pause/resign_helpers.h"
#include "progression/loadout/perk_selection_tooltip_helper.h"
#include "tests/fixtures/game_scene_test.h"
#include "ui/input/input_style_switcher.h"
#include "ui/ui_frame.h"
#include "ui/ui_frame_manager.h"
#include "ui/voui_buttons.h"
#include "ui/voui_data_tiles.h"

namespace vostamar {
namespace {

constexpr float kStep = 1.0f / 30.0f;

class PauseFrameInTheDemoLevel : public test::GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    eng::Screen::Reset();
    eng::Cursor::SetVisible(true);
    InputStyleSwitcher::inputPriority = InputStyleSwitcher::InputPriority::PrioritizeKeyboardAndMouse;
  }
  void TearDown() override {
    GameSceneTest::TearDown();
    eng::Screen::Reset();
    eng::Time::SetTimeScale(1);
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      eng::Canvas::ForceUpdateCanvases();
      h_.Step();
    }
  }
  void Tap(const char* action) {
    input_->scripted().HoldAction(action);
    Step();
    input_->scripted().ReleaseAction(action);
    Step(2);
  }
  UIFrame* Open() const { return UIFrameManager::instance->ActiveFrame(); }
  std::string Selected() const {
    const VostamarUIElement* e = Open() ? Open()->CurrentSelection() : nullptr;
    return e ? e->gameObject().name() : "-";
  }
};

TEST_F(PauseFrameInTheDemoLevel, TheMenuKeysPauseSwitchStepAskAndResign) {
  ASSERT_NE(h_.engine().scenes().LoadScene("DemoLevel"), nullptr);
  ASSERT_NE(h_.engine().scenes().LoadScene("_UI", eng::LoadSceneMode::Additive), nullptr);
  // The pause screen fills its grids only while a level is being played.
  auto* transitions =
      eng::CreateGameObject("Transitions")->AddComponent<SceneTransitionManager>();
  transitions->currentSceneState = SceneTransitionManager::SceneState::InGame;
  h_.StepSeconds(1);
  EXPECT_EQ(content_->TakeErrorCount(), 0);
  ASSERT_TRUE(UIFrameManager::instance && LocalGamestate::instance);
  UIFrameManager& frames = *UIFrameManager::instance;
  // Two soldiers and an archer: the units panel groups them by their marker icons.
  for (const char* unit : {"soldier", "soldier", "archer"})
    eng::Instantiate(content_->LoadTemplate(std::string("templates/units/") + unit + ".json"),
                     glm::vec3(0, 0, 6), glm::quat(1, 0, 0, 0));
  Step(2);

  Tap("Pause Menu");
  UIFrame* pause = frames.inMatchPauseMenuFrame.get();
  ASSERT_EQ(Open(), pause);
  EXPECT_EQ(eng::Time::timeScale(), 0);
  auto* helper = pause->GetComponent<PauseUILoadoutHelper>();
  ASSERT_NE(helper, nullptr);
  EXPECT_EQ(helper->currentPreviewWavenumber, 0);  // by day the coming (first) night
  EXPECT_GE(helper->enemyGrid.size(), 2u);         // its enemies and the dawn's gold
  EXPECT_EQ(Selected(), "Resume Button");
  ASSERT_NE(PlayerUnitsInfo::instance, nullptr);
  const UnitsInfo units = PlayerUnitsInfo::instance->GetUnitsInfo();
  ASSERT_EQ(units.Units.size(), 2u);
  EXPECT_EQ(units.Units[0].unitName, "Soldier");
  EXPECT_EQ(units.Units[0].unitCount, 2);
  EXPECT_EQ(units.Units[1].unitName, "Archer");
  EXPECT_EQ(helper->playerGrid.size(), 2u);

  // Up from the top of the menu reaches the loadout / units switch; its Left and Right switch.
  Tap("Menu Up");
  ASSERT_EQ(Selected(), "Loadout Or Units Button");
  auto* switcher = Open()->CurrentSelection()->GetComponent<PlayerPauseInfoSwitcher>();
  ASSERT_NE(switcher, nullptr);
  EXPECT_TRUE(switcher->loadout->activeSelf());
  EXPECT_FALSE(switcher->units->activeSelf());
  Tap("Menu Right");
  EXPECT_FALSE(switcher->loadout->activeSelf());
  EXPECT_TRUE(switcher->units->activeSelf());
  EXPECT_EQ(switcher->text->text, "Units");

  // The settings open from the pause screen and come back to it; the game stays frozen.
  Tap("Menu Down");
  Tap("Menu Down");
  ASSERT_EQ(Selected(), "Settings Button");
  Tap("Menu Apply");
  EXPECT_EQ(Open(), frames.ActiveFrame());
  EXPECT_NE(Open(), pause);
  EXPECT_EQ(Open()->gameObject().name(), "Settings Frame");
  EXPECT_EQ(eng::Time::timeScale(), 0);
  Tap("Cancel");
  ASSERT_EQ(Open(), pause);
  EXPECT_EQ(Selected(), "Settings Button");

  // Down past the resign button to the night title: Right previews the next night, and leaving
  // the preview for the menu brings the true night back.
  Tap("Menu Down");
  Tap("Menu Down");
  ASSERT_EQ(Selected(), "Resign Button");
  Tap("Menu Down");
  ASSERT_EQ(Selected(), "Night Button");
  Tap("Menu Right");
  EXPECT_EQ(helper->currentPreviewWavenumber, 1);
  EXPECT_NE(helper->nightPreviewText->text.find(")"), std::string::npos);
  Tap("Menu Down");  // onto the previewed night's first enemy: the preview stays
  EXPECT_EQ(helper->currentPreviewWavenumber, 1);
  Tap("Menu Up");
  Tap("Menu Up");
  ASSERT_EQ(Selected(), "Resign Button");
  EXPECT_EQ(helper->currentPreviewWavenumber, 0);

  // Resign asks first (No is selected, so a stray press does not resign), frozen meanwhile.
  Tap("Menu Apply");
  ASSERT_EQ(Open()->gameObject().name(), "Resign Question Frame");
  EXPECT_EQ(Selected(), "No Button");
  EXPECT_EQ(eng::Time::timeScale(), 0);
  Tap("Menu Apply");
  ASSERT_EQ(Open(), pause);
  EXPECT_EQ(LocalGamestate::instance->CurrentState(), LocalGamestate::State::InMatch);
  Tap("Menu Apply");
  Tap("Menu Left");
  ASSERT_EQ(Selected(), "Yes Button");
  Tap("Menu Apply");
  EXPECT_EQ(LocalGamestate::instance->CurrentState(), LocalGamestate::State::AfterMatchDefeat);
  EXPECT_NE(Open(), pause);

  // The level-select map's pause frame is wired beside it, frozen, its way back authored.
  auto* overworld = dynamic_cast<OverworldPauseFrame*>(frames.overworldPauseMenuFrame.get());
  ASSERT_NE(overworld, nullptr);
  EXPECT_TRUE(overworld->freezeTime);
  EXPECT_NE(overworld->ReturntoLevelSelectButton.get(), nullptr);
}

TEST_F(PauseFrameInTheDemoLevel, TheTooltipDescribesTheSelectedItemOrEnemyAndHidesOnAButton) {
  eng::GameObject* managers = h_.scene().CreateGameObject("Perks");
  managers->AddComponent<PerkManager>();
  h_.engine().scenes().DontDestroyOnLoad(*managers);
  PerkManager::SetEquipped(
      std::dynamic_pointer_cast<Equippable>(content_->LoadAsset("assets/items/weapons/axe.json")),
      true);
  ASSERT_NE(h_.engine().scenes().LoadScene("DemoLevel"), nullptr);
  ASSERT_NE(h_.engine().scenes().LoadScene("_UI", eng::LoadSceneMode::Additive), nullptr);
  eng::CreateGameObject("Transitions")->AddComponent<SceneTransitionManager>()->currentSceneState =
      SceneTransitionManager::SceneState::InGame;
  h_.StepSeconds(1);
  EXPECT_EQ(content_->TakeErrorCount(), 0);

  Tap("Pause Menu");
  UIFrame* pause = UIFrameManager::instance->inMatchPauseMenuFrame.get();
  ASSERT_EQ(Open(), pause);
  auto* tooltip = pause->GetComponent<PerkSelectionTooltipHelper>();
  ASSERT_TRUE(tooltip && tooltip->tooltipParent && tooltip->selectionTitle);
  eng::GameObject& panel = *tooltip->tooltipParent;
  ASSERT_EQ(Selected(), "Resume Button");
  EXPECT_FALSE(panel.activeInHierarchy());

  // Right from the menu onto the loadout's first tile: the item's name and description.
  Tap("Menu Right");
  ASSERT_NE(dynamic_cast<VOUIEquippable*>(Open()->CurrentSelection()), nullptr) << Selected();
  EXPECT_TRUE(panel.activeInHierarchy());
  EXPECT_EQ(tooltip->selectionTitle->text, "Axe");
  EXPECT_FALSE(tooltip->selectionDescription->text.empty());

  // Left onto the loadout / units switch, a button: the panel goes.
  Tap("Menu Left");
  ASSERT_EQ(Selected(), "Loadout Or Units Button");
  EXPECT_FALSE(panel.activeInHierarchy());

  // Down through the menu, past the night title, onto the night's first enemy: its name.
  auto* helper = pause->GetComponent<PauseUILoadoutHelper>();
  ASSERT_FALSE(helper->enemyGrid.empty());
  auto* enemy = dynamic_cast<VOUIEnemy*>(helper->enemyGrid.front().get());
  ASSERT_NE(enemy, nullptr);
  for (int i = 0; i < 10 && Open()->CurrentSelection() != enemy; ++i) Tap("Menu Down");
  ASSERT_EQ(Open()->CurrentSelection(), enemy) << Selected();
  EXPECT_TRUE(panel.activeInHierarchy());
  EXPECT_EQ(tooltip->selectionTitle->text, enemy->Data().enemyName);
  EXPECT_NE(tooltip->selectionTitle->text, "Axe");
}

}  // namespace
}  // namespace vostamar

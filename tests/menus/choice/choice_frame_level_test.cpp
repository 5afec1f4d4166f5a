// The upgrade choice in the demo level with the UI scene: a castle step with several branches
// opens the frame's tiles; keys and a pad move the cursor, the title follows it, and a click on
// a tile takes that branch.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>

#include "core/day_night_cycle.h"
#include "core/game_start.h"
#include "economy/build_slot.h"
#include "economy/building_interactor.h"
#include "economy/choice_manager.h"
#include "economy/player_interaction.h"
#include "economy/player_movement.h"
#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input_system.h"
#include "engine/input/input_types.h"
#include "engine/input/scripted_input.h"
#include "engine/navigation/navigation_world.h"
#include "engine/platform/cursor.h"
#include "engine/platform/screen.h"
#include "engine/services/files.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "menus/choice/choice_ui_frame_helper.h"
#include "tests/fixtures/game_scene_test.h"
#include "ui/balancing/text_translator.h"
#include "ui/input/input_style_switcher.h"
#include "ui/ui_frame.h"
#include "ui/ui_frame_manager.h"
#include "ui/voui_data_tiles.h"

namespace vostamar {
namespace {

// Plays the castle's upgrade through the loaded level and UI scenes instead of a hand-built frame.
// The fixture finds the slot, moves the player to its interactor and holds the action through
// scripted input until a level is gained or a choice waits. The test does this twice, first past a
// step that needs no choice and then into the frame. It then moves the selection by key, pad and
// mouse in turn, and compares the frame, the static selection index and the slot's applied
// upgrades.
constexpr float kStep = 1.0f / 30.0f;

class ChoiceFrameInTheDemoLevel : public test::GameSceneTest {
 protected:
  // The screen, the cursor and the input priority are static, so they are set here after the base
  // set-up and do not depend on which test ran before.
  void SetUp() override {
    GameSceneTest::SetUp();
    eng::Screen::Reset();
    eng::Cursor::SetVisible(true);
    InputStyleSwitcher::inputPriority = InputStyleSwitcher::InputPriority::PrioritizeKeyboardAndMouse;
  }
  void TearDown() override {
    GameSceneTest::TearDown();
    eng::Screen::Reset();
  }
  // Gives the first slot whose object has this name, or nullptr, so the caller has to assert on
  // the result before using it.
  static BuildSlot* Slot(const std::string& name) {
    for (BuildSlot* s : eng::FindObjectsOfType<BuildSlot>(true))
      if (s->gameObject().name() == name) return s;
    return nullptr;
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      // Layout is brought up to date before every single frame, so pointer positions are tested
      // against the tiles' current rectangles even when several frames are run.
      eng::Canvas::ForceUpdateCanvases();
      h_.Step();
    }
  }
  /// Holds "Interact" on the slot until its step is taken or a choice opens.
  void HoldAt(BuildSlot* slot) {
    BuildingInteractor* site = slot->interactor.get();
    PlayerMovement::instance->TeleportTo(site->transform().position());
    Step(3);
    // The level is read before holding, because a change from this value is how the loop knows
    // that the step was taken.
    const int level = slot->Level();
    // The 150 frames are only a limit. If neither a new level nor a choice comes, the loop ends
    // quietly and the caller's own checks have to notice.
    for (int i = 0; i < 150 && slot->Level() == level && !site->IsWaitingForChoice(); ++i) {
      input_->scripted().HoldAction("Interact", true);
      Step();
    }
    // The release gets a frame of its own, so a following HoldAt begins with the action up.
    input_->scripted().HoldAction("Interact", false);
    Step();
  }
  // Down for one frame and up for the next. Without the frame after the release, two taps in a row
  // would look like one long hold.
  void Tap(const char* action) {
    input_->scripted().HoldAction(action);
    Step();
    input_->scripted().ReleaseAction(action);
    Step();
  }
};

TEST_F(ChoiceFrameInTheDemoLevel, ACastleStepOpensTilesForKeysPadAndPointer) {
  ASSERT_NE(h_.engine().scenes().LoadScene("DemoLevel"), nullptr);
  ASSERT_NE(h_.engine().scenes().LoadScene("_UI", eng::LoadSceneMode::Additive), nullptr);
  input_->scripted().MovePointer({20, 20});  // the mouse is somewhere from the start
  h_.StepSeconds(1);
  EXPECT_EQ(content_->TakeErrorCount(), 0);
  BuildSlot* castle = Slot("Castle Slot");
  ASSERT_TRUE(castle && PlayerInteraction::instance && UIFrameManager::instance);
  // Coins are handed out up front so that both holds below have something to pay with.
  PlayerInteraction::instance->AddCoin(500);
  HoldAt(castle);  // the first step has one branch: taken at once
  const int level = castle->Level();
  // The current level is the index of the next step: at level 1 the branches come from entry 1.
  // This is read after the first hold, which moves the level.
  const auto& branches = castle->Upgrades()[static_cast<size_t>(level)].upgradeBranches;
  // The rest of the test selects and clicks tile 1, so at least two branches are required.
  ASSERT_GE(branches.size(), 2u);
  HoldAt(castle);
  ASSERT_TRUE(castle->interactor->IsWaitingForChoice());
  UIFrame* frame = UIFrameManager::instance->ActiveFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame, UIFrameManager::instance->choiceFrame.get());
  auto* helper = frame->GetComponent<ChoiceUIFrameHelper>();
  ASSERT_NE(helper, nullptr);
  ASSERT_EQ(helper->choices.size(), branches.size());
  // The expected title is built from the branch's own localization identifier, so the test does
  // not depend on the wording or the language.
  auto name = [&](size_t i) {
    return TextTranslator::Translate(castle->GET_LOCIDENTIFIER_CHOICENAME(branches[i].choiceDetails));
  };
  EXPECT_EQ(helper->choiceTitle->text, name(0));

  Tap("Menu Right");
  EXPECT_EQ(ChoiceUIFrameHelper::CurrentSelectionIndex(), 1);
  EXPECT_EQ(helper->choiceTitle->text, name(1));
  // The pad is connected only now, so the key press above is tested without one and the pad has to
  // take over a frame that is already open.
  const int pad = input_->scripted().ConnectPad();
  input_->scripted().PressPadButton(pad, eng::pad_element::kDPadLeft);
  Step();
  input_->scripted().ReleasePadButton(pad, eng::pad_element::kDPadLeft);
  Step();
  EXPECT_EQ(ChoiceUIFrameHelper::CurrentSelectionIndex(), 0);
  EXPECT_EQ(BuildingInteractor::CurrentUpgradePreviewBranchNumber(), 0) << "the range preview";

  // The pointer takes tile 1 (moving the mouse after the pad shows the idle cursor again).
  glm::vec3 corners[4];
  helper->choices[1]->GetComponent<eng::RectTransform>()->GetWorldCorners(corners);
  // Corners 0 and 2 lie diagonally opposite, so their average is the middle of the tile.
  input_->scripted().MovePointer(glm::vec2(corners[0] + corners[2]) / 2.0f);
  Step(2);
  EXPECT_EQ(frame->CurrentFocus(), helper->choices[1].get());
  EXPECT_EQ(helper->choiceTitle->text, name(1)) << "the title follows the pointer too";
  input_->scripted().PressMouseButton(0);
  // Press and release fall in separate frames so that both edges of the click are seen.
  Step();
  input_->scripted().ReleaseMouseButton(0);
  // Several frames are allowed for the choice to travel from the frame to the slot before the
  // results are read.
  Step(4);
  EXPECT_EQ(castle->Level(), level + 1);
  ASSERT_EQ(castle->appliedUpgrades.size(), static_cast<size_t>(level + 1));
  // The entry is the branch number, so 1 is the clicked tile and not the first one.
  EXPECT_EQ(castle->appliedUpgrades.back(), 1);
  EXPECT_EQ(UIFrameManager::instance->ActiveFrame(), nullptr);
  EXPECT_FALSE(ChoiceManager::instance->ChoiceRunning());
  EXPECT_EQ(content_->TakeErrorCount(), 0);
}

}  // namespace
}  // namespace vostamar

// The choice frame: one tile per offered branch, selection by the menu actions and the pointer,
// locked tiles readable but not applicable, and leaving the frame cancels the choice.
#include "menus/choice/choice_ui_frame_helper.h"

#include <gtest/gtest.h>

#include "core/local_gamestate.h"
#include "core/perk_system/equippable.h"
#include "economy/build_slot.h"
#include "economy/choice.h"
#include "economy/choice_manager.h"
#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "engine/services/localization.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/services/scoped_save_folder.h"
#include "ui/ui_frame_manager.h"

namespace vostamar {
namespace {

struct FrameWorld {
  eng::EngineHarness h;
  eng::InputSystem* input = nullptr;
  ChoiceManager* manager = nullptr;
  ChoiceUIFrameHelper* frame = nullptr;
  eng::Text* name = nullptr;
  eng::Text* description = nullptr;
  BuildSlot* slot = nullptr;
  Choice archer, cannon, mage;
  Choice* answer = &archer;  // overwritten by the callback
  int answers = 0;

  FrameWorld() {
    eng::Content::Install(h.engine(), VOSTAMAR_SOURCE_DIR "/content");
    input = &eng::InputSystem::Install(h.engine(), VOSTAMAR_SOURCE_DIR "/content/input");
    eng::GameObject* managers = h.scene().CreateGameObject("Managers");
    managers->AddComponent<LocalGamestate>();
    manager = managers->AddComponent<ChoiceManager>();
    eng::GameObject* ui = h.scene().CreateGameObject("UI");
    auto* frames = ui->AddComponent<UIFrameManager>();
    eng::GameObject* f = eng::CreateGameObject("Choice Frame", &ui->transform());
    f->AddComponent<eng::Canvas>();
    auto* row = eng::CreateGameObject("Tiles", &f->transform())->AddComponent<eng::RectTransform>();
    name = eng::CreateGameObject("Name", &f->transform())->AddComponent<eng::Text>();
    description = eng::CreateGameObject("Description", &f->transform())->AddComponent<eng::Text>();
    frame = f->AddComponent<ChoiceUIFrameHelper>();
    frame->tileParent = row;
    frame->nameLabel = name;
    frame->descriptionLabel = description;
    frames->choiceFrame = f->AddComponent<UIFrame>();
    slot = h.scene().CreateGameObject("Slot")->AddComponent<BuildSlot>();
    slot->buildingName = "Test Tower";
    archer.name = "Archer";
    cannon.name = "Cannon";
    mage.name = "Mage";
    mage.disabledInThisMode = true;
    h.Step();
  }
  void Open() {
    Choice* offered[] = {&archer, &cannon, &mage};
    ASSERT_TRUE(manager->PresentChoices(offered, slot, [this](Choice* c) {
      answer = c;
      ++answers;
    }));
  }
  void Press(const char* action) {
    input->scripted().HoldAction(action);
    h.Step();
    input->scripted().ReleaseAction(action);
    h.Step();
  }
};

TEST(ChoiceFrame, TilesShowTheSlotsTextsAndTheLockedTileCannotBeApplied) {
  eng::ScopedSaveFolder folder;  // the language is read from the preferences
  FrameWorld w;
  w.Open();
  w.h.Step();
  ASSERT_EQ(w.frame->TileCount(), 3);
  EXPECT_EQ(w.frame->CurrentSelectionIndex(), 0);
  EXPECT_EQ(w.name->text, "Archer Tower");
  EXPECT_EQ(w.description->text, "Fast arrows at a long range.");
  w.Press("Menu Left");  // left from the first tile wraps to the last
  EXPECT_EQ(w.frame->CurrentSelectionIndex(), 2);
  EXPECT_EQ(w.name->text, "Locked");
  EXPECT_EQ(w.description->text,
            eng::Localization::GetTranslation(ChoiceUIFrameHelper::kLockedDescriptionKey));
  w.Press("Menu Apply");
  EXPECT_TRUE(w.manager->ChoiceRunning()) << "a locked tile is not applied";
  EXPECT_EQ(w.answers, 0);
  w.Press("Menu Left");
  w.Press("Menu Apply");
  w.h.Step();
  EXPECT_EQ(w.answers, 1);
  EXPECT_EQ(w.answer, &w.cannon);
}

TEST(ChoiceFrame, PointerSelectsAndAppliesATile) {
  FrameWorld w;
  w.Open();
  w.h.Step();
  eng::GameObject* tile = &w.frame->tileParent->transform().children()[1]->gameObject();
  eng::PointerEventData data(nullptr);
  ASSERT_TRUE(eng::ExecuteEvents::Execute<eng::IPointerEnterHandler>(
      tile, data, &eng::IPointerEnterHandler::OnPointerEnter));
  EXPECT_EQ(w.frame->CurrentSelectionIndex(), 1);
  eng::ExecuteEvents::Execute<eng::IPointerClickHandler>(tile, data,
                                                         &eng::IPointerClickHandler::OnPointerClick);
  w.h.Step(3);
  EXPECT_EQ(w.answer, &w.cannon);
}

TEST(ChoiceFrame, CancelOrLeavingTheFrameAnswersNone) {
  for (bool byAction : {true, false}) {
    SCOPED_TRACE(byAction ? "cancel action" : "frame closed");
    FrameWorld w;
    w.Open();
    w.h.Step();
    if (byAction)
      w.Press("Cancel");
    else
      w.frame->gameObject().SetActive(false);
    w.h.Step(2);
    EXPECT_EQ(w.answers, 1);
    EXPECT_EQ(w.answer, nullptr);
    EXPECT_FALSE(LocalGamestate::instance->PlayerFrozen());
  }
}

// The grid: 4 columns below 5 tiles, else 3; left and right wrap; up and down only with more
// than one row, wrapping to the other end of the list as the frame always has.
TEST(ChoiceFrame, NavigationForThreeFiveAndSixTiles) {
  EXPECT_EQ(ChoiceUIFrameHelper::ColumnsFor(3), 4);
  EXPECT_EQ(ChoiceUIFrameHelper::ColumnsFor(4), 4);
  EXPECT_EQ(ChoiceUIFrameHelper::ColumnsFor(5), 3);
  struct Case {
    int n, i;
    int left, right, up, down;
  };
  for (Case c : {Case{3, 0, 2, 1, -1, -1}, Case{3, 2, 1, 0, -1, -1},  // one row: no up or down
                 Case{6, 4, 3, 5, 1, 1},    // down from 4: 4 + 3 - 6
                 Case{6, 1, 0, 2, 4, 4},    // up from 1: 6 - (3 - 1)
                 Case{5, 3, 2, 4, 0, 1},    // down from 3: 3 + 3 - 5
                 Case{5, 0, 4, 1, 2, 3},    // up from 0: 5 - (3 - 0), in its own row
                 Case{6, 5, 4, 0, 2, 2}}) {
    SCOPED_TRACE(testing::Message() << c.n << " tiles, tile " << c.i);
    const auto nb = ChoiceUIFrameHelper::Navigation(c.i, c.n, ChoiceUIFrameHelper::ColumnsFor(c.n));
    EXPECT_EQ(nb.left, c.left);
    EXPECT_EQ(nb.right, c.right);
    EXPECT_EQ(nb.up, c.up);
    EXPECT_EQ(nb.down, c.down);
  }
}

TEST(ChoiceFrame, ALockedChoiceTellsHowItsItemIsUnlocked) {
  eng::ScopedSaveFolder folder;  // the language is read from the preferences
  FrameWorld w;
  auto item = std::make_shared<EquippableBuildingUpgrade>();
  item->unlockRequirement = Equippable::UnlockRequirement::CampaignProgress;
  item->requiredBeatenLevel = Equippable::LevelName::Nordfels;  // no progress: locked
  w.cannon.requiresUnlocked = item;
  w.Open();
  w.h.Step();
  w.Press("Menu Right");
  EXPECT_EQ(w.frame->CurrentSelectionIndex(), 1);
  EXPECT_EQ(w.name->text, "Locked");
  EXPECT_EQ(w.description->text, item->GetLockedTooltip());
  w.Press("Menu Apply");
  EXPECT_TRUE(w.manager->ChoiceRunning()) << "the frame stays open";
}

}  // namespace
}  // namespace vostamar

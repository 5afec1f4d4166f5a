// The choice frame from its template: a tile per offered branch in a grid of 4 below five
// choices and 3 from five, moved over by keys, a pad and the pointer through the frame, locked
// tiles readable but never applied, applying hands the branch back and closes the frame, and
// leaving it any other way cancels the choice.
#include "menus/choice/choice_ui_frame_helper.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/game_start.h"
#include "core/local_gamestate.h"
#include "core/perk_system/equippable.h"
#include "economy/build_slot.h"
#include "economy/choice.h"
#include "economy/choice_manager.h"
#include "engine/content/content.h"
#include "engine/content/instantiate.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input_system.h"
#include "engine/input/input_types.h"
#include "engine/input/scripted_input.h"
#include "engine/platform/cursor.h"
#include "engine/platform/screen.h"
#include "engine/services/localization.h"
#include "engine/services/scoped_save_folder.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "ui/input/input_style_switcher.h"
#include "ui/ui_frame.h"
#include "ui/ui_frame_manager.h"
#include "ui/voui_data_tiles.h"

namespace vostamar {
namespace {

// Drives the choice frame in a small world with no level loaded. The constructor installs content
// and input, instantiates the frame template under a UIFrameManager and leaves it hidden. Open
// hands pointers to the offered choices to the ChoiceManager with a callback that records the
// answer, and Press, Pad and Click then feed scripted input one frame at a time. Tests read back
// the tiles, the texts, the static selection index and the recorded answer. The last test leaves
// this world aside and checks a single ChoiceUI tile built by hand.
struct FrameWorld {
  eng::ScopedSaveFolder folder;  // the language is read from the preferences
  eng::EngineHarness h;
  eng::InputSystem* input = nullptr;
  ChoiceManager* manager = nullptr;
  UIFrameManager* frames = nullptr;
  UIFrame* uiFrame = nullptr;
  ChoiceUIFrameHelper* frame = nullptr;
  BuildSlot* slot = nullptr;
  // The manager receives pointers into this vector, and answers are compared by address, as with
  // &offered[1]. Resizing it while a choice is running could leave those pointers dangling, so do
  // that only between openings.
  std::vector<Choice> offered;
  Choice* answer = nullptr;
  // Counts the callbacks. A null answer means both "nothing yet" and "cancelled", and only this
  // count tells the two apart.
  int answers = 0;

  explicit FrameWorld(int count = 3) : offered(static_cast<size_t>(count)) {
    eng::Screen::Reset();
    eng::Cursor::SetVisible(true);
    InputStyleSwitcher::inputPriority = InputStyleSwitcher::InputPriority::PrioritizeKeyboardAndMouse;
    eng::Content& content = eng::Content::Install(h.engine(), VOSTAMAR_SOURCE_DIR "/content");
    RegisterAllGameTypes(content.types());
    input = &eng::InputSystem::Install(h.engine(), VOSTAMAR_SOURCE_DIR "/content/input");
    eng::GameObject* managers = h.scene().CreateGameObject("Managers");
    managers->AddComponent<LocalGamestate>();
    manager = managers->AddComponent<ChoiceManager>();
    eng::GameObject* ui = h.scene().CreateGameObject("UI");
    frames = ui->AddComponent<UIFrameManager>();
    eng::GameObject* f = eng::Instantiate(content.LoadTemplate("templates/ui/choice_frame.json"),
                                          &ui->transform());
    // The frame starts hidden, so a test that finds it active knows that an opening did it.
    f->SetActive(false);
    frame = f->GetComponent<ChoiceUIFrameHelper>();
    uiFrame = f->GetComponent<UIFrame>();
    frames->choiceFrame = uiFrame;
    slot = h.scene().CreateGameObject("Slot")->AddComponent<BuildSlot>();
    slot->buildingName = "Test Tower";
    const char* names[] = {"Archer", "Cannon", "Mage"};
    // Names repeat after three: with six choices, tile 3 is Archer again and tile 5 is Mage.
    for (size_t i = 0; i < offered.size(); ++i) offered[i].name = names[i % 3];
    // Every world with three or more choices has its third one locked, so tests must expect tile 2
    // to refuse.
    if (count >= 3) offered[2].disabledInThisMode = true;
    h.Step();
  }
  ~FrameWorld() { eng::Screen::Reset(); }

  // The callback captures this world, so the world has to stay alive for as long as the choice can
  // still be answered.
  void Open() {
    std::vector<Choice*> list;
    for (Choice& c : offered) list.push_back(&c);
    ASSERT_TRUE(manager->PresentChoices(list, slot, [this](Choice* c) {
      answer = c;
      ++answers;
    }));
    Step();
  }
  // The layout is forced once and then all the frames run, so a layout change in the middle of a
  // longer step is not forced again before the next call.
  void Step(int frames = 1) {
    eng::Canvas::ForceUpdateCanvases();
    h.Step(frames);
  }
  // The action is down for one frame and up for one, so repeated presses count as separate ones.
  void Press(const char* action) {
    input->scripted().HoldAction(action);
    Step();
    input->scripted().ReleaseAction(action);
    Step();
  }
  void Pad(int element) {
    // The pad is connected on first use and kept, with -1 meaning none yet, so tests that only use
    // keys or the mouse run without a pad.
    if (pad < 0) pad = input->scripted().ConnectPad();
    input->scripted().PressPadButton(pad, element);
    Step();
    input->scripted().ReleasePadButton(pad, element);
    Step();
  }
  /// Moves the pointer onto a tile and clicks it.
  void Click(int tile) {
    auto* rect = frame->choices[tile]->GetComponent<eng::RectTransform>();
    ASSERT_NE(rect, nullptr);
    glm::vec3 corners[4];
    rect->GetWorldCorners(corners);
    input->scripted().MovePointer(glm::vec2(corners[0] + corners[2]) / 2.0f);
    // The pointer rests on the tile for a frame before the button goes down, so the hover is
    // handled ahead of the click.
    Step();
    input->scripted().PressMouseButton(0);
    Step();
    input->scripted().ReleaseMouseButton(0);
    Step();
  }
  std::string Title() const { return frame->choiceTitle->text; }
  std::string Description() const { return frame->choiceDescription->text; }
  int pad = -1;
};

// The selection goes 0, 2, 1: left wraps from the first tile to the locked last one, then left
// again reaches an open one. The refusal and the success are thus tested in the same opening.
TEST(ChoiceFrame, KeysMoveOverTheTilesAndApplyHandsTheChoiceBack) {
  FrameWorld w;
  w.Open();
  ASSERT_EQ(w.frame->choices.size(), 3u);
  EXPECT_EQ(w.frame->choicesParent->constraintCount, 4) << "three choices stand in one row of 4";
  EXPECT_EQ(w.uiFrame->CurrentSelection(), w.frame->choices[0].get());
  EXPECT_EQ(ChoiceUIFrameHelper::CurrentSelectionIndex(), 0);
  // The offered choice only carries the name "Archer", so the title and description expected here
  // are looked up by the frame and not copied from the choice.
  EXPECT_EQ(w.Title(), "Archer Tower");
  EXPECT_EQ(w.Description(), "Fast arrows at a long range.");
  w.Press("Menu Left");  // left from the first tile wraps to the last
  EXPECT_EQ(ChoiceUIFrameHelper::CurrentSelectionIndex(), 2);
  EXPECT_EQ(w.Title(), "Locked");
  // A choice disabled in this mode shows one general text, unlike a choice locked by an item,
  // which shows that item's own tooltip.
  EXPECT_EQ(w.Description(),
            eng::Localization::GetTranslation(ChoiceUIFrameHelper::kLockedDescriptionKey));
  w.Press("Menu Apply");
  // Extra frames give a wrongly accepted apply the time to reach the callback, without which the
  // zero answers below would prove little.
  w.Step(2);
  EXPECT_TRUE(w.manager->ChoiceRunning()) << "a locked tile is not applied";
  EXPECT_TRUE(w.uiFrame->gameObject().activeSelf()) << "and the frame stays open";
  EXPECT_EQ(w.answers, 0);
  w.Press("Menu Left");
  EXPECT_EQ(w.Title(), "Cannon Tower");
  w.Press("Menu Apply");
  w.Step(2);
  EXPECT_EQ(w.answers, 1);
  EXPECT_EQ(w.answer, &w.offered[1]);
  EXPECT_FALSE(w.uiFrame->gameObject().activeSelf());
  EXPECT_EQ(ChoiceUIFrameHelper::CurrentSelectionIndex(), 1) << "kept after the frame closed";
}

// Pad and mouse act on one selection: the click on tile 2 moves it on from tile 1, where the pad
// left it.
TEST(ChoiceFrame, APadAndThePointerDriveTheSameTiles) {
  FrameWorld w;
  w.Open();
  w.Pad(eng::pad_element::kDPadRight);
  EXPECT_EQ(ChoiceUIFrameHelper::CurrentSelectionIndex(), 1);
  w.Click(2);  // the locked tile: read, not taken
  EXPECT_EQ(ChoiceUIFrameHelper::CurrentSelectionIndex(), 2);
  EXPECT_EQ(w.Title(), "Locked");
  w.Step(2);
  EXPECT_EQ(w.answers, 0);
  EXPECT_TRUE(w.uiFrame->gameObject().activeSelf());
  w.Click(0);
  w.Step(2);
  EXPECT_EQ(w.answers, 1);
  EXPECT_EQ(w.answer, &w.offered[0]);
}

// Up and down link rows only when there is more than one; the links wrap to the other end.
TEST(ChoiceFrame, TheTilesAreLinkedForThreeFiveAndSixChoices) {
  struct Case {
    // The tile count, the expected grid columns and the index of the tile under test, followed by
    // the expected neighbours as tile indices.
    int n, columns, i;
    int left, right, up, down;  // -1: no link
  };
  // Left and right form one ring through all tiles and ignore the rows, so with 5 tiles, left from
  // 3 is 2. Down adds the column count and subtracts the tile count when past the end; up does the
  // reverse. With an uneven grid this can change column: up from 0 of 5 lands on 2. With 6 tiles,
  // up and down from 5 both give 2.
  for (Case c : {Case{3, 4, 0, 2, 1, -1, -1}, Case{3, 4, 2, 1, 0, -1, -1},
                 Case{5, 3, 3, 2, 4, 0, 1},   // down from 3: 3 + 3 - 5
                 Case{5, 3, 0, 4, 1, 2, 3},   // up from 0: 5 - (3 - 0)
                 Case{6, 3, 4, 3, 5, 1, 1},   // down from 4: 4 + 3 - 6
                 Case{6, 3, 1, 0, 2, 4, 4},   // up from 1: 6 - (3 - 1)
                 Case{6, 3, 5, 4, 0, 2, 2}}) {
    SCOPED_TRACE(testing::Message() << c.n << " tiles, tile " << c.i);
    // The number of choices is fixed at construction, so each case gets a new world.
    FrameWorld w(c.n);
    w.Open();
    ASSERT_EQ(static_cast<int>(w.frame->choices.size()), c.n);
    EXPECT_EQ(w.frame->choicesParent->constraintCount, c.columns);
    // Turns a link back into a tile index. A missing link matches no tile and gives -1, which is
    // the value the table uses for it.
    auto index = [&](const VostamarUIElement* e) {
      for (size_t k = 0; k < w.frame->choices.size(); ++k)
        if (w.frame->choices[k].get() == e) return static_cast<int>(k);
      return -1;
    };
    const VOUIUpgradeChoice& tile = *w.frame->choices[c.i];
    EXPECT_EQ(index(tile.leftNav.get()), c.left);
    EXPECT_EQ(index(tile.rightNav.get()), c.right);
    EXPECT_EQ(index(tile.topNav.get()), c.up);
    EXPECT_EQ(index(tile.botNav.get()), c.down);
  }
}

TEST(ChoiceFrame, EachOpeningBuildsFreshTilesAndAStaleApplyDoesNothing) {
  FrameWorld w(6);
  w.Open();
  // Two steps left from tile 0 wrap to 5 and then reach 4, an index that the later opening with
  // three tiles does not have.
  w.Press("Menu Left");
  w.Press("Menu Left");  // tile 4
  EXPECT_EQ(ChoiceUIFrameHelper::CurrentSelectionIndex(), 4);
  w.Press("Menu Apply");  // applied tile 4 ...
  w.Step(2);
  // The first choice has to be over before the vector is resized, because the manager was given
  // pointers into it.
  ASSERT_EQ(w.answers, 1);
  // ... and a later, smaller opening builds its own tiles; the stale applied tile is gone.
  w.offered.resize(3);
  w.Open();
  ASSERT_EQ(w.frame->choices.size(), 3u);
  // Counts the real child objects too: a list of three would not show that the six old tiles are
  // still in the grid.
  EXPECT_EQ(w.frame->choicesParent->transform().children().size(), 3u);
  EXPECT_EQ(ChoiceUIFrameHelper::CurrentSelectionIndex(), 0) << "the opening selects the first tile";
  // Called directly, without an apply press, so the only tile it could wrongly use is the one
  // applied in the opening before.
  w.frame->OnApply();  // no element applied in this opening
  w.Step(2);
  // The count runs on over both openings, so 1 is still the answer from the first.
  EXPECT_EQ(w.answers, 1);
  EXPECT_TRUE(w.manager->ChoiceRunning());
}

TEST(ChoiceFrame, CancelOrLeavingTheFrameAnswersNone) {
  // Each way out gets its own world, since all of them end the choice.
  for (int how : {0, 1, 2}) {
    SCOPED_TRACE(how == 0 ? "cancel action" : how == 1 ? "frame closed" : "frame hidden");
    FrameWorld w;
    w.Open();
    if (how == 0)
      w.Press("Cancel");
    else if (how == 1)
      w.frames->CloseActiveFrame();
    else
      w.uiFrame->gameObject().SetActive(false);
    w.Step(2);
    // Exactly one answer, however many closing steps the chosen way passes through.
    EXPECT_EQ(w.answers, 1);
    // Null is also the initial value, so this check means something only together with the count
    // above.
    EXPECT_EQ(w.answer, nullptr);
    // Leaving the frame must also give control back, or the player would stay stuck after a
    // cancelled choice.
    EXPECT_FALSE(LocalGamestate::instance->PlayerFrozen());
  }
}

TEST(ChoiceFrame, ALockedChoiceTellsHowItsItemIsUnlocked) {
  FrameWorld w;
  // Tile 1 is open by default in this world, so this item is the only thing that locks it. It is
  // attached before Open, when the tiles are built.
  auto item = std::make_shared<EquippableBuildingUpgrade>();
  item->unlockRequirement = Equippable::UnlockRequirement::CampaignProgress;
  item->requiredBeatenLevel = Equippable::LevelName::Nordfels;  // no progress: locked
  w.offered[1].requiresUnlocked = item;
  w.Open();
  w.Press("Menu Right");
  EXPECT_EQ(ChoiceUIFrameHelper::CurrentSelectionIndex(), 1);
  EXPECT_TRUE(w.frame->choices[1]->Locked());
  EXPECT_EQ(w.Title(), "Locked");
  EXPECT_EQ(w.Description(), item->GetLockedTooltip());
  w.Press("Menu Apply");
  w.Step(2);
  EXPECT_TRUE(w.manager->ChoiceRunning()) << "the frame stays open";
}

// The tile gets just the parts it switches, without template, frame or manager, so the results
// come from SetChoice alone.
TEST(ChoiceUI, ShowsTheChoiceAndWhetherItCanBeTaken) {
  eng::EngineHarness h;
  eng::GameObject* go = h.scene().CreateGameObject("Choice");
  auto* tile = go->AddComponent<ChoiceUI>();
  auto part = [&](const char* name) { return eng::CreateGameObject(name, &go->transform()); };
  tile->title = part("Title")->AddComponent<eng::Text>();
  tile->description = part("Description")->AddComponent<eng::Text>();
  tile->selected = part("Highlight");
  tile->unlocked = part("Open");
  tile->locked = part("Closed");
  auto lockedItem = std::make_shared<EquippableBuildingUpgrade>();
  lockedItem->unlockRequirement = Equippable::UnlockRequirement::CampaignProgress;
  lockedItem->requiredBeatenLevel = Equippable::LevelName::Nordfels;
  // The first two fields are the possible causes of a lock and the third is the expected result:
  // open only when neither applies.
  struct Case {
    bool needsItem, disabled, open;
  };
  // One tile goes through all cases, so every SetChoice also has to overwrite the open or closed
  // state left by the case before.
  for (Case c : {Case{false, false, true}, Case{true, false, false}, Case{false, true, false}}) {
    Choice choice;
    choice.name = "Archer";
    choice.tooltip = "archer branch";
    if (c.needsItem) choice.requiresUnlocked = lockedItem;
    choice.disabledInThisMode = c.disabled;
    // The highlight is switched on first, so finding it off below shows that SetChoice clears it.
    tile->SetHighlighted(true);
    tile->SetChoice(choice);
    EXPECT_EQ(tile->IsUnlocked(), c.open);
    EXPECT_EQ(tile->unlocked->activeSelf(), c.open);
    EXPECT_EQ(tile->locked->activeSelf(), !c.open);
    EXPECT_FALSE(tile->selected->activeSelf());
    // The raw name appears here, where the frame's own title for the same choice reads "Archer
    // Tower".
    EXPECT_EQ(tile->title->text, "Archer") << "untranslated";
    EXPECT_EQ(tile->description->text, "archer branch");
  }
}

}  // namespace
}  // namespace vostamar

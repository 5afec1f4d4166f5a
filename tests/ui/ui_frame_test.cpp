// A frame turning scripted pointer and button input into focus, selection, applies, drags and
// holds, through the canvas's raycaster.
#include "ui/ui_frame.h"

#include "engine/core/object.h"
#include "ui_frame_fixture.h"

namespace {

using testing_frames::FrameTest;
using testing_frames::Probe;
using vostamar::NavigationDirection;
using vostamar::SelectionState;
using vostamar::UIFrame;

// Scripts pointer positions, buttons and keys, steps the engine so the frame reads them, and
// checks what the frame made of them. Two probes stand left and right of the centre and name each
// other as neighbours, so one screen serves raycasts and navigation alike. Results are read from
// the frame's focus, selection, drag target and last applied widget, from the probes' counters and
// from the shared log of their calls. Scripted input reaches the frame at the next Step, so a
// press and its release need a Step between them to count as two events.
class UIFrameTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    frame = Frame("Frame");
    a = Widget(*frame, "a", {-200, 0});
    b = Widget(*frame, "b", {200, 0});
    a->rightNav = b;
    b->leftNav = a;
    frame->firstSelected = a;
    Point({5, 5});  // over nothing
    Step();
    // Given no widget, the frame falls back on firstSelected, so the tests begin with a selected
    // and nothing focussed.
    frame->Activate(nullptr);
    Step();
    // Opening the frame logs hard sets and a selection; they are dropped so that a test sees only
    // its own calls.
    log.clear();
  }
  UIFrame* frame = nullptr;
  Probe *a = nullptr, *b = nullptr;
};

TEST_F(UIFrameTest, OpeningHardSetsEveryWidgetAndSelectsTheFirst) {
  // SetUp has already opened the frame, so it is closed first, and the log is cleared after that
  // to leave out what closing wrote.
  frame->Deactivate(false);
  log.clear();
  frame->Activate(nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"a:hard", "b:hard", "a:select"}));
  EXPECT_EQ(frame->CurrentSelection(), a);
  EXPECT_EQ(frame->CurrentFocus(), nullptr);

  // With no first widget to fall back on, reopening ends without a selection; the one from the
  // last opening is not brought back.
  frame->firstSelected = nullptr;
  frame->Deactivate(false);
  frame->Activate(nullptr);
  EXPECT_EQ(frame->CurrentSelection(), nullptr);
}

TEST_F(UIFrameTest, FocusAndSelectionCombineIntoTheFourStates) {
  // a is still selected from SetUp, so giving it the focus is enough for the combined state.
  frame->Focus(a);
  EXPECT_EQ(a->CurrentState(), SelectionState::FocussedAndSelected);
  // Selecting b moves the selection only; the focus stays on a, which therefore drops to Focussed
  // rather than to Default.
  frame->Select(b);
  EXPECT_EQ(a->CurrentState(), SelectionState::Focussed);
  EXPECT_EQ(b->CurrentState(), SelectionState::Selected);
  EXPECT_EQ(frame->LastSelected(), a);
  frame->Focus(nullptr);
  EXPECT_EQ(a->CurrentState(), SelectionState::Default);
}

TEST_F(UIFrameTest, AClickOnOneWidgetAppliesItOnRelease) {
  Point(At({200, 0}));
  Step();
  EXPECT_EQ(frame->CurrentFocus(), b);
  Press();
  Step();
  EXPECT_EQ(b->applies, 0);
  Release();
  Step();
  EXPECT_EQ(b->applies, 1);
  EXPECT_EQ(frame->CurrentSelection(), b);
  EXPECT_EQ(frame->LastApplied(), b);
}

TEST_F(UIFrameTest, APressOnOneWidgetReleasedOnAnotherAppliesNothing) {
  Point(At({200, 0}));
  Step();
  Press();
  Step();
  Point(At({-200, 0}));
  Step();
  Release();
  Step();
  // The counters only count up from zero, so a zero sum means that neither the pressed nor the
  // released-on widget was applied.
  EXPECT_EQ(a->applies + b->applies, 0);
}

TEST_F(UIFrameTest, ADragAreaIsAppliedOnPressDraggedAndAppliedAgainBeforeTheDragEnds) {
  // A dragable widget is applied as soon as the button goes down, which also makes it the drag
  // target.
  b->isDragable = true;
  Point(At({200, 0}));
  Step();
  Press();
  Step();
  EXPECT_EQ(b->applies, 1);
  EXPECT_EQ(frame->CurrentDragTarget(), b);
  Point(At({210, 5}));
  Step();
  Point(At({220, 5}));
  Step();
  EXPECT_GE(b->drags, 2);
  // Clearing here leaves only what the release causes: the second apply and then the drag's end,
  // which has to be the last entry.
  log.clear();
  Release();
  Step();
  EXPECT_EQ(b->applies, 2);
  EXPECT_EQ(log.back(), "b:drag-end");
  EXPECT_EQ(frame->CurrentDragTarget(), nullptr);
}

TEST_F(UIFrameTest, AHoldableWidgetIsHeldEveryFrameAndNeverAppliedByThePointer) {
  b->isHoldable = true;
  Point(At({200, 0}));
  Step();
  Press();
  Step(5);
  Release();
  Step();
  // The button is down for five steps, each of which owes the widget one hold call.
  EXPECT_GE(b->holds, 5);
  EXPECT_EQ(b->applies, 0);
}

TEST_F(UIFrameTest, ADoubleClickWidgetIsSelectedByTheFirstClickAndAppliedByTheSecond) {
  b->needDoubleClickForApply = true;
  Point(At({200, 0}));
  Step();
  Press();
  Step();
  Release();
  Step();
  // The first full click stops at selecting; only the second press and release reach the widget's
  // apply.
  EXPECT_EQ(frame->CurrentSelection(), b);
  EXPECT_EQ(b->applies, 0);
  Press();
  Step();
  Release();
  Step();
  EXPECT_EQ(b->applies, 1);
}

TEST_F(UIFrameTest, AnAutoSelectWidgetTakesTheSelectionAndLeavesTheFocusEmpty) {
  b->autoSelectOnFocus = true;
  Point(At({200, 0}));
  Step();
  EXPECT_EQ(frame->CurrentSelection(), b);
  EXPECT_EQ(frame->CurrentFocus(), nullptr);
  // Though the focus reads as empty, the click still lands on b, the widget the pointer selected.
  Press();
  Step();
  Release();
  Step();
  EXPECT_EQ(b->applies, 1);
}

TEST_F(UIFrameTest, AfterButtonNavigationThePointerSleepsUntilItMoves) {
  Point(At({-200, 0}));
  Step();
  EXPECT_EQ(frame->CurrentFocus(), a);
  scripted().PressKey(eng::KeyCode::RightArrow);
  Step();
  scripted().ReleaseKey(eng::KeyCode::RightArrow);
  EXPECT_EQ(frame->CurrentSelection(), b);
  EXPECT_TRUE(frame->MouseSleeping());
  // The pointer still rests on a, so with the focus emptied by hand a raycast in the next three
  // frames would show up as a regaining the focus.
  frame->Focus(nullptr);
  Step(3);
  EXPECT_EQ(frame->CurrentFocus(), nullptr);  // no raycast while asleep
  // One unit of movement is enough to wake the pointer, and a is found in that same frame.
  Point(At({-199, 0}));
  Step();
  EXPECT_FALSE(frame->MouseSleeping());
  EXPECT_EQ(frame->CurrentFocus(), a);
}

TEST_F(UIFrameTest, OneApplyPerFrame) {
  Point(At({-200, 0}));
  Step();
  Press();
  Step();
  // The release would apply a as the pressed widget and Return would apply it as the selected one;
  // together they may count once.
  Release();
  scripted().PressKey(eng::KeyCode::Return);  // "Menu Apply" in the same frame
  Step();
  EXPECT_EQ(a->applies, 1);
}

TEST_F(UIFrameTest, WithTheCursorHiddenOnlyTouchReadsThePointer) {
  eng::Cursor::SetVisible(false);
  Point(At({200, 0}));
  Step();
  EXPECT_EQ(frame->CurrentFocus(), nullptr);
  vostamar::InputStyleSwitcher::inputPriority =
      vostamar::InputStyleSwitcher::InputPriority::PrioritizeCustom;
  // The cursor is still hidden here; it is the changed input priority that lets the frame read the
  // pointer again.
  Point(At({201, 0}));
  Step();
  EXPECT_EQ(frame->CurrentFocus(), b);
}

TEST_F(UIFrameTest, APointerBlockerHidesTheWidgetsBehindIt) {
  auto* cover = eng::CreateGameObject("Cover", &canvas->transform());
  auto* rt = cover->AddComponent<eng::RectTransform>();
  // Anchors in opposite corners with a zero size delta stretch the cover over the whole canvas,
  // b's place included.
  rt->SetAnchors({0, 0}, {1, 1});
  rt->SetSizeDelta({0, 0});
  cover->AddComponent<eng::Image>();
  cover->AddComponent<vostamar::UIFramePointerBlocker>();
  Point(At({200, 0}));
  Step();
  EXPECT_EQ(frame->CurrentFocus(), nullptr);
}

TEST_F(UIFrameTest, DestroyedWidgetsReadAsNoneEverywhereTheFrameKeptThem) {
  b->isDragable = true;
  Point(At({200, 0}));
  Step();
  Press();
  Step();
  ASSERT_EQ(frame->CurrentDragTarget(), b);
  // The press on a dragable widget made b the focus, the selection, the last applied and the drag
  // target at once, so this one destruction tests all four references.
  eng::Destroy(&b->gameObject());
  EXPECT_EQ(frame->CurrentFocus(), nullptr);
  EXPECT_EQ(frame->CurrentSelection(), nullptr);
  EXPECT_EQ(frame->LastApplied(), nullptr);
  EXPECT_EQ(frame->CurrentDragTarget(), nullptr);
  Point(At({-200, 0}));
  Step();
  Release();
  Step();  // no call reaches the destroyed widget
  frame->Deactivate(false);
  frame->Activate(nullptr);
  EXPECT_EQ(frame->CurrentSelection(), a);
}

TEST_F(UIFrameTest, ButtonsNavigateAndTheFirstMatchingLineWins) {
  // "Menu Right" (arrow) and "Move Horizontal" (D) together move once.
  scripted().PressKey(eng::KeyCode::RightArrow);
  scripted().PressKey(eng::KeyCode::D);
  Step();
  EXPECT_EQ(frame->CurrentSelection(), b);
  // Both keys go up and a frame passes, so that the next key counts as a new press.
  scripted().ReleaseKey(eng::KeyCode::RightArrow);
  scripted().ReleaseKey(eng::KeyCode::D);
  Step();
  scripted().PressKey(eng::KeyCode::A);  // "Move Horizontal" negative
  Step();
  EXPECT_EQ(frame->CurrentSelection(), a);
  scripted().ReleaseKey(eng::KeyCode::A);
  scripted().PressKey(eng::KeyCode::Space);  // "Interact"
  Step();
  EXPECT_EQ(a->applies, 1);
}

TEST_F(UIFrameTest, InteractHoldsASelectedHoldableAndMenuApplyOnlyRecordsIt) {
  a->isHoldable = true;
  int applied = 0;
  auto c = frame->onApply.Connect([&] { ++applied; });
  scripted().PressKey(eng::KeyCode::Space);
  Step(3);
  EXPECT_GE(a->holds, 3);
  EXPECT_EQ(a->applies, 0);
  scripted().ReleaseKey(eng::KeyCode::Space);
  Step();
  // On a holdable widget Return raises the frame's onApply and records the widget without applying
  // it. The counter has run since before the Space key, so the total of 1 covers both keys.
  scripted().PressKey(eng::KeyCode::Return);
  Step();
  EXPECT_EQ(a->applies, 0);
  EXPECT_EQ(applied, 1);
  EXPECT_EQ(frame->LastApplied(), a);
}

}  // namespace

// Selection states and button navigation of the widget base.
#include "ui/vostamar_ui_element.h"

#include "ui_frame_fixture.h"

namespace {

using testing_frames::FrameTest;
using testing_frames::Probe;
using vostamar::NavigationDirection;
using vostamar::SelectionState;

// Checks the widget base directly on probes: first how state changes, hard sets and applies turn
// into calls and events, then how a navigation walk finds its target. Probes and test listeners
// write into one log, so its order shows which came first. The navigation tests link four widgets
// into a line and let each report the walks that end on it. Only the last of them needs a frame,
// to show what becomes of the selection when a walk finds nothing.
class ElementTest : public FrameTest {};

TEST_F(ElementTest, EveryStateChangeCallsItsLookOnceAndRaisesTheEvent) {
  struct Case {
    SelectionState from, to;
    const char* call;  // null: no change at all
  };
  const Case cases[] = {
      {SelectionState::Default, SelectionState::Focussed, "focus"},
      {SelectionState::Default, SelectionState::Selected, "select"},
      {SelectionState::Default, SelectionState::FocussedAndSelected, "focus+select"},
      {SelectionState::Focussed, SelectionState::Default, "clear"},
      {SelectionState::Selected, SelectionState::FocussedAndSelected, "focus+select"},
      {SelectionState::FocussedAndSelected, SelectionState::Selected, "select"},
      {SelectionState::Selected, SelectionState::Selected, nullptr},
      {SelectionState::Default, SelectionState::Default, nullptr},
  };
  Probe* w = Widget(*canvas, "W");
  int raised = 0;
  auto c = w->onSelectionStateChange.Connect([&] { ++raised; });
  for (const Case& k : cases) {
    // A failing row is named by one number, the old state times ten plus the new one.
    SCOPED_TRACE(static_cast<int>(k.from) * 10 + static_cast<int>(k.to));
    w->HardStateSet(SelectionState::Default);
    // A hard set brings the reused widget to the starting state without raising the event. It does
    // write to the log, which is why the log is cleared after it and not before.
    w->HardStateSet(k.from);
    log.clear();
    raised = 0;
    w->SetState(k.to);
    EXPECT_EQ(w->CurrentState(), k.to);
    // Setting the state a widget already has must be silent: no look call and no event.
    if (k.call) {
      EXPECT_EQ(log, std::vector<std::string>{std::string("W:") + k.call});
      EXPECT_EQ(raised, 1);
      EXPECT_EQ(w->PreviousState(), k.from);
    } else {
      EXPECT_TRUE(log.empty());
      EXPECT_EQ(raised, 0);
    }
  }
}

TEST_F(ElementTest, AHardSetShowsAtOnceWithoutEventAndLeavesNoPreviousState) {
  Probe* w = Widget(*canvas, "W");
  w->SetState(SelectionState::Focussed);
  int raised = 0;
  auto c = w->onSelectionStateChange.Connect([&] { ++raised; });
  log.clear();
  w->HardStateSet(SelectionState::Selected);
  EXPECT_EQ(log, std::vector<std::string>{"W:hard"});
  EXPECT_EQ(raised, 0);
  EXPECT_EQ(w->CurrentState(), SelectionState::Selected);
  // A hard set makes the previous state equal to the new one, so the earlier Focussed is
  // forgotten.
  EXPECT_EQ(w->PreviousState(), SelectionState::Selected);
}

TEST_F(ElementTest, ApplyRaisesTheEventBeforeTheOperation) {
  Probe* w = Widget(*canvas, "W");
  // The listener writes into the same log as the probe's own apply, which makes their order
  // visible.
  auto c = w->onApply.Connect([&] { log.push_back("event"); });
  w->Apply();
  EXPECT_EQ(log, (std::vector<std::string>{"event", "W:apply"}));
}

class NavigationTest : public ElementTest {
 protected:
  // A line a -> b -> c -> d to the right.
  void SetUp() override {
    ElementTest::SetUp();
    a = Widget(*canvas, "a");
    b = Widget(*canvas, "b");
    c = Widget(*canvas, "c");
    d = Widget(*canvas, "d");
    a->rightNav = b;
    b->rightNav = c;
    c->rightNav = d;
    for (Probe* p : {a, b, c, d})
      events.push_back(p->onEmptyNavigate.Connect([this, p](NavigationDirection dir) {
        // The direction is logged as its number: Right appears as 0 and Up as 2 in the
        // expectations below.
        log.push_back(p->gameObject().name() + ":nav" + std::to_string(static_cast<int>(dir)));
      }));
  }
  Probe *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
  // The connections are kept for as long as the fixture lives, as the tests navigate after SetUp
  // has returned.
  std::vector<eng::Connection> events;
};

TEST_F(NavigationTest, InactiveWidgetsAreJumpedOverAlongTheLine) {
  b->gameObject().SetActive(false);
  c->gameObject().SetActive(false);
  log.clear();
  // The walk passes b and c through their own rightNav links and ends on d, the first active
  // widget. The event comes from c, whose link led there, not from a where the walk began.
  EXPECT_EQ(a->TryNavigate(NavigationDirection::Right), d);
  EXPECT_EQ(log, std::vector<std::string>{"c:nav0"});  // raised where the walk stopped
}

TEST_F(NavigationTest, TheForceFlagLandsOnTheInactiveNeighbour) {
  b->gameObject().SetActive(false);
  // The flag belongs to the widget navigated from; with it set, the walk stops at the direct
  // neighbour without asking whether it is active.
  a->forceNavigateToDisabledElements = true;
  EXPECT_EQ(a->TryNavigate(NavigationDirection::Right), b);
}

TEST_F(NavigationTest, NoNeighbourAnswersNoneAndStillRaisesTheEvent) {
  log.clear();
  EXPECT_EQ(a->TryNavigate(NavigationDirection::Up), nullptr);
  EXPECT_EQ(d->TryNavigate(NavigationDirection::Right), nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"a:nav2", "d:nav0"}));
}

TEST_F(NavigationTest, ARingOfInactiveWidgetsEndsOnTheStartWidget) {
  // a -> b -> c -> d -> b, with b, c and d inactive: the walk would never end.
  d->rightNav = b;
  for (Probe* p : {b, c, d}) p->gameObject().SetActive(false);
  log.clear();
  // The walk has to notice that it is going round and give up with null; the event is then raised
  // by a, not by a widget of the ring.
  EXPECT_EQ(a->TryNavigate(NavigationDirection::Right), nullptr);
  EXPECT_EQ(log, std::vector<std::string>{"a:nav0"});

  // In a frame the selection stays where it was.
  vostamar::UIFrame* frame = Frame("F");
  // The widgets were made directly on the canvas; they move under the frame before it is opened,
  // so that it has them as its own.
  for (Probe* p : {a, b, c, d}) p->transform().SetParent(&frame->transform(), false);
  frame->Activate(a);
  frame->ControllerOrKeyboardNavigate(NavigationDirection::Right);
  // A null answer from the walk leaves the frame's selection alone instead of clearing it.
  EXPECT_EQ(frame->CurrentSelection(), a);
}

}  // namespace

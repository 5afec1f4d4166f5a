// Scroll areas: the selection-following aim, the wheel, the bar, the smoothing and the
// content's placement, through a frame opened by a frame manager.
#include "ui/scroll_area.h"

#include <cmath>

#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "ui_frame_fixture.h"

namespace {

using testing_frames::FrameTest;
using testing_frames::Probe;
using vostamar::ScrollArea;
using vostamar::ScrollElementID;
using vostamar::UIFrame;
using vostamar::UIFrameManager;

/// A 400 x 300 mask centred on the screen with a content of `rows` rows of 60 (top-anchored), and
/// a 20 x 300 bar at its right (screen x 850..870, y 210..510) with a handle anchored at its top.
class ScrollAreaTest : public FrameTest {
 protected:
  // Builds the whole tree under an inactive root, so tests can add rows before anything wakes in
  // Open. The content hangs from the top of the mask by its top edge: y 0 shows the start of the
  // list and a larger y scrolls further down.
  void SetUp() override {
    FrameTest::SetUp();
    root = eng::CreateGameObject("UI", &canvas->transform());
    root->SetActive(false);
    manager = root->AddComponent<UIFrameManager>();
    frame = Frame("List", &root->transform());
    other = Frame("Other", &root->transform());

    auto* maskGo = eng::CreateGameObject("Mask", &frame->transform());
    maskRect = maskGo->AddComponent<eng::RectTransform>();
    maskRect->SetSizeDelta({400, 300});
    auto* contentGo = eng::CreateGameObject("Content", &maskGo->transform());
    contentRect = contentGo->AddComponent<eng::RectTransform>();
    contentRect->SetAnchors({0.5f, 1}, {0.5f, 1});
    contentRect->SetPivot({0.5f, 1});
    contentRect->SetAnchoredPosition({0, 0});

    auto* barGo = eng::CreateGameObject("Bar", &frame->transform());
    bar = barGo->AddComponent<eng::RectTransform>();
    bar->SetSizeDelta({20, 300});
    bar->SetAnchoredPosition({220, 0});
    barGo->AddComponent<eng::Image>();
    scrollBar = barGo->AddComponent<vostamar::VOUIScrollBar>();
    auto* handleGo = eng::CreateGameObject("Handle", &barGo->transform());
    handle = handleGo->AddComponent<eng::RectTransform>();
    handle->SetAnchors({0, 1}, {1, 1});
    handle->SetPivot({0.5f, 1});
    handle->SetSizeDelta({0, 50});

    area = frame->gameObject().AddComponent<ScrollArea>();
    area->target = frame;
    area->mask = maskRect;
    area->content = contentRect;
    area->scrollBarBackground = bar;
    area->scrollBarBlock = handle;
    scrollBar->target = area;
    // The fixture makes this link itself; through it, Select on the frame reaches the area and
    // changes its aim.
    selection = frame->onNewSelection.Connect([this] { area->OnNewSelection(); });
  }
  /// Fills the content with rows; the i-th carries ScrollElementID i unless told otherwise.
  void Rows(int n, bool withIds = true) {
    // `rows` must be empty on entry, because the links below index it from zero while new rows are
    // appended. The row's index, its id and its place in the list then agree.
    contentRect->SetSizeDelta({400, 60.0f * n});
    for (int i = 0; i < n; ++i) {
      Probe* row = Widget(*contentRect, "Row " + std::to_string(i), {0, -30 - 60.0f * i});
      if (withIds) row->gameObject().AddComponent<ScrollElementID>()->id = i;
      rows.push_back(row);
    }
    for (int i = 0; i + 1 < n; ++i) {
      rows[i]->botNav = rows[i + 1];
      rows[i + 1]->topNav = rows[i];
    }
    frame->firstSelected = rows.empty() ? nullptr : rows[0];
  }
  void Open() {
    // Parks the pointer in a corner, off both the list and the bar, so that hovering cannot select
    // a row or focus the bar.
    Point({5, 5});
    root->SetActive(true);
    Step();
    manager->ChangeActiveFrame(frame);
    Step();
  }
  void Settle() {
    // Five seconds of ticks, ten times the damping time of 0.5, without running whole frames.
    for (int i = 0; i < 300; ++i) area->Tick(1.0f / 60, 0);
  }

  eng::GameObject* root = nullptr;
  UIFrameManager* manager = nullptr;
  UIFrame *frame = nullptr, *other = nullptr;
  eng::RectTransform *maskRect = nullptr, *contentRect = nullptr, *bar = nullptr,
                     *handle = nullptr;
  vostamar::VOUIScrollBar* scrollBar = nullptr;
  ScrollArea* area = nullptr;
  std::vector<Probe*> rows;
  eng::Connection selection;
};

TEST_F(ScrollAreaTest, TheSelectionAimsAtItsPlaceInTheListBelowTheScrollStart) {
  Rows(11);
  Open();
  struct Case {
    int row;
    float aim;
  };
  // (id - 4) / (10 - 4); rows 0 to 4 aim at the top.
  const Case cases[] = {{7, 0.5f}, {0, 0}, {4, 0}, {5, 1.0f / 6}, {10, 1}, {2, 0}};
  for (const Case& c : cases) {
    frame->Select(rows[c.row]);
    EXPECT_FLOAT_EQ(area->desiredScrollValue, c.aim) << "row " << c.row;
  }
  // Row 9 leaves the aim at 5 / 6, so the zero checked below must be written by the next
  // selection.
  frame->Select(rows[9]);
  eng::Destroy(rows[3]->gameObject().GetComponent<ScrollElementID>());
  frame->Select(rows[3]);
  EXPECT_FLOAT_EQ(area->desiredScrollValue, 0) << "a row without an id scrolls to the top";
}

// Both lengths break the plain formula. With 5 rows the last one gives (4 - 4) / (4 - 4), which is
// not a number; with 3 it gives (2 - 4) / (2 - 4) = 1, which would send a short list to its end.
TEST_F(ScrollAreaTest, ListsNoLongerThanTheScrollStartAimAtTheTop) {
  // 5 rows: the last index equals the scroll start; 3 rows: it lies below it.
  for (int n : {5, 3}) {
    for (Probe* r : rows) eng::Destroy(&r->gameObject());
    rows.clear();
    Rows(n);
    frame->RefetchManagedElements();
    // A value no case expects, so a selection that left the aim alone would fail.
    area->desiredScrollValue = 0.7f;
    frame->Select(rows[n - 1]);
    EXPECT_FLOAT_EQ(area->desiredScrollValue, 0) << n << " rows";
    EXPECT_TRUE(std::isfinite(area->desiredScrollValue));
  }
}

TEST_F(ScrollAreaTest, AShortListHidesTheBarAndNeverMoves) {
  Rows(4);  // 240 of 300
  Open();
  area->desiredScrollValue = 1;
  area->Tick(1.0f / 60, -3);
  Settle();
  EXPECT_FALSE(bar->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(contentRect->anchoredPosition().y, 0);
}

// The content travels 1200 - 300 + 60 = 960. The handle takes the visible share of the bar, 300 /
// 1260 of 300 or about 71.4, and its top ends about 228.6 below the bar's top, so its lower edge
// meets the bar's end.
TEST_F(ScrollAreaTest, TheValueEasesToTheAimAndPlacesContentAndHandle) {
  Rows(20);  // 1200 high: scrollable 900 + the end room of 60
  Open();
  EXPECT_TRUE(bar->gameObject().activeSelf());
  area->desiredScrollValue = 1;
  float last = area->scrollValue;
  for (int i = 0; i < 300; ++i) {
    area->Tick(1.0f / 60, 0);
    ASSERT_GE(area->scrollValue, last) << "no step back";
    ASSERT_LE(area->scrollValue, 1.0f) << "no overshoot";
    last = area->scrollValue;
  }
  EXPECT_NEAR(area->scrollValue, 1, 1e-3);
  EXPECT_FLOAT_EQ(area->endBuffer, 60);
  EXPECT_NEAR(contentRect->anchoredPosition().y, 960, 1);
  EXPECT_FLOAT_EQ(handle->height(), 300 * 300 / 1260.0f);
  EXPECT_NEAR(handle->anchoredPosition().y, -(300 - 300 * 300 / 1260.0f), 0.5f);

  area->scrollValue = 0;
  // The speed carried over from the long run must go too, or it would affect this single tick. The
  // aim is still 1.
  area->scrollVelocityRef = 0;
  area->Tick(0.25f, 0);  // half the damping time
  EXPECT_GT(area->scrollValue, 0.1f);
  EXPECT_LT(area->scrollValue, 0.9f) << "eased, not jumped";
}

TEST_F(ScrollAreaTest, AWheelNotchScrollsAFixedStepOnlyWhileTheFrameIsOpen) {
  Rows(40);  // scrollable 2100 + 60
  Open();
  ASSERT_EQ(manager->ActiveFrame(), frame);
  scripted().Scroll(-1);  // one notch down
  Step();
  // A notch is a fixed distance in content units, so its share of the scroll value shrinks as the
  // list grows: here it is divided by 2400 - 300 + 60 = 2160.
  const float step = ScrollArea::kWheelNotchUnits / 2160;
  EXPECT_NEAR(area->desiredScrollValue, step, 1e-5);
  scripted().Scroll(3);
  Step();
  EXPECT_FLOAT_EQ(area->desiredScrollValue, 0) << "clamped at the top";

  // The list stays visible, so its being on screen is not enough: the wheel must be ignored
  // because another frame is the active one.
  manager->ChangeActiveFrameKeepOldVisible(other);
  scripted().Scroll(-1);
  Step();
  EXPECT_FLOAT_EQ(area->desiredScrollValue, 0) << "another frame is open";
}

// The value is (510 - y) / 300, clamped to 0..1: y 285 gives 225 / 300 = 0.75, and y 100 gives
// 1.37, cut to 1. Both the current value and the aim are set, so the list jumps and does not ease.
TEST_F(ScrollAreaTest, PressingTheBarJumpsTheListToThePointer) {
  Rows(20);
  Open();
  struct Case {
    float screenY;
    float value;
  };
  // The bar spans screen y 210 (bottom) to 510 (top).
  const Case cases[] = {{510, 0}, {285, 0.75f}, {360, 0.5f}, {100, 1}, {700, 0}};
  for (const Case& c : cases) {
    Point({860, c.screenY});
    Step();
    // The results follow the pointer placed by Point, not the zero passed here.
    area->SetValueByScreenPoint({0, 0});
    EXPECT_FLOAT_EQ(area->scrollValue, c.value) << c.screenY;
    EXPECT_FLOAT_EQ(area->desiredScrollValue, c.value);
  }

  area->scrollValue = area->desiredScrollValue = 0;
  Point({860, 285});
  Step();
  EXPECT_TRUE(scrollBar->focussed);
  Press();
  Step();
  EXPECT_FLOAT_EQ(area->desiredScrollValue, 0.75f) << "the press moves the list at once";
  // The button is still held, so moving the pointer drags the list along.
  Point({860, 360});
  Step();
  EXPECT_NEAR(area->desiredScrollValue, 0.5f, 1e-5);
  Release();
  Step();
}

}  // namespace

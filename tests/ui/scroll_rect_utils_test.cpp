// The scroll position that brings a row of a scroll view into its mask.
#include "ui/scroll_rect_utils.h"

#include <cmath>

#include "engine/ui/scroll_rect.h"
#include "ui_frame_fixture.h"

namespace {

using testing_frames::FrameTest;
using Centering = vostamar::ScrollRectUtils::ScrollRectCentering;
using vostamar::ScrollRectUtils;

/// A 200 x 200 view (its own mask) centred on the screen, scrolling a 200 x 1000 content
/// vertically; the content starts with its top at the view's top (normalised y 1).
class ScrollRectUtilsTest : public FrameTest {
 protected:
  // The content is 800 taller than the view, so one unit of movement is 1 / 800 of the normalised
  // position. The row hangs from the content's top centre, which lets tests place it by the
  // distance of its centre below that edge. The last Step lets the scroll view settle before a
  // position is read.
  void SetUp() override {
    FrameTest::SetUp();
    auto* viewGo = eng::CreateGameObject("View", &canvas->transform());
    view = viewGo->AddComponent<eng::RectTransform>();
    view->SetSizeDelta({200, 200});
    auto* contentGo = eng::CreateGameObject("Content", &viewGo->transform());
    content = contentGo->AddComponent<eng::RectTransform>();
    content->SetAnchors({0.5f, 1}, {0.5f, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({200, 1000});
    scroll = viewGo->AddComponent<eng::ScrollRect>();
    scroll->content = content;
    scroll->horizontal = false;
    scroll->movementType = eng::ScrollRect::MovementType::Clamped;
    auto* rowGo = eng::CreateGameObject("Row", &contentGo->transform());
    row = rowGo->AddComponent<eng::RectTransform>();
    row->SetAnchors({0.5f, 1}, {0.5f, 1});
    row->SetSizeDelta({200, 100});
    Step();
  }
  eng::RectTransform *view = nullptr, *content = nullptr, *row = nullptr;
  eng::ScrollRect* scroll = nullptr;
};

// Each expected y is 1 - distance / 800, where the distance is how far the row's point lies below
// the same point of the mask. For a row centred at 550 the centres are 550 - 100 = 450 apart, the
// tops 500 - 0 and the bottoms 600 - 200 = 400. The result is never written back to the view, so
// each case starts from the top.
TEST_F(ScrollRectUtilsTest, TheNormalisedPositionLinesTheRowUpWithTheMask) {
  ASSERT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-5);
  struct Case {
    float rowCentreBelowTop;
    Centering centering;
    eng::ScrollRect::MovementType movement;
    float expectedY;
  };
  using MT = eng::ScrollRect::MovementType;
  const Case cases[] = {
      {550, Centering::Center, MT::Clamped, 1 - 450.0f / 800},  // centre on centre
      {550, Centering::Top, MT::Clamped, 1 - 500.0f / 800},     // top-right corners
      {550, Centering::Bottom, MT::Clamped, 1 - 400.0f / 800},  // bottom-left corners
      {950, Centering::Center, MT::Clamped, 0},                 // past the end: clamped
      {950, Centering::Center, MT::Unrestricted, 1 - 850.0f / 800},
      {50, Centering::Top, MT::Clamped, 1},                     // already in view at the top
  };
  for (const Case& c : cases) {
    // Clamping depends on the view's movement type: a centre at 950 needs 850 of the 800
    // available, giving -0.0625 when unrestricted and 0 when clamped.
    scroll->movementType = c.movement;
    row->SetAnchoredPosition({0, -c.rowCentreBelowTop});
    const glm::vec2 p =
        ScrollRectUtils::GetRectNormalizedPosition(*row, *scroll, *view, c.centering, glm::vec3(0));
    EXPECT_NEAR(p.y, c.expectedY, 1e-4) << c.rowCentreBelowTop << " " << int(c.centering);
    EXPECT_TRUE(std::isfinite(p.x)) << "the axis without a scroll range stays finite";
  }
  row->SetAnchoredPosition({0, -550});
  // Raising the target's point by 80 shortens the distance from 450 to 370.
  const glm::vec2 shifted = ScrollRectUtils::GetRectNormalizedPosition(
      *row, *scroll, *view, Centering::Center, glm::vec3(0, 80, 0));
  EXPECT_NEAR(shifted.y, 1 - 370.0f / 800, 1e-4) << "the shift moves the target's point";
}

// With content and view both 200 x 200 there is no range to divide by on either axis. The row is
// placed far outside on both, yet the current position must come back unchanged.
TEST_F(ScrollRectUtilsTest, AContentNoLargerThanTheViewKeepsItsPosition) {
  content->SetSizeDelta({200, 200});
  scroll->horizontal = true;
  Step();
  const glm::vec2 before = scroll->normalizedPosition();
  row->SetAnchoredPosition({300, -550});
  const glm::vec2 p =
      ScrollRectUtils::GetRectNormalizedPosition(*row, *scroll, *view, Centering::Center, {});
  EXPECT_FLOAT_EQ(p.x, before.x);
  EXPECT_FLOAT_EQ(p.y, before.y);
}

// The value is the height of the reference point within its rectangle, from 0 at the bottom to 1
// at the top. A value outside the enum falls back to 0, the same as Bottom.
TEST(ScrollRectUtils, ReferencePointsAndCenteringValues) {
  const std::pair<Centering, float> cases[] = {{Centering::Top, 1.0f},
                                               {Centering::Center, 0.5f},
                                               {Centering::Bottom, 0.0f},
                                               {static_cast<Centering>(7), 0.0f}};
  for (auto [c, v] : cases) EXPECT_EQ(ScrollRectUtils::GetCenteringValue(c), v);
}

// Local points are measured from the widget's centre, so the corner of the 200 x 100 row is (100,
// 50). Seen from the view, whose top is at +100, the row's top edge lies 500 lower, at -400.
TEST_F(ScrollRectUtilsTest, WidgetPointsRoundTripThroughWorldSpace) {
  row->SetAnchoredPosition({0, -550});
  const glm::vec3 world = ScrollRectUtils::GetWidgetWorldPoint(*row, Centering::Top, glm::vec3(0));
  const glm::vec3 local = ScrollRectUtils::GetWorldPointInWidget(*row, world);
  EXPECT_NEAR(local.x, 100, 1e-3) << "Top names the top-right corner";
  EXPECT_NEAR(local.y, 50, 1e-3);
  const glm::vec3 inView = ScrollRectUtils::GetWorldPointInWidget(*view, world);
  EXPECT_NEAR(inView.y, 100 - 500, 1e-3);
}

}  // namespace

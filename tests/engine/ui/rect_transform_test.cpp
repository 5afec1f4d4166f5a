/*
 * Checks how anchors, pivots, offsets and canvas scaling turn into rectangles, positions and
 * screen points. Most results are read straight after a setter, since a rectangle follows its own
 * and its parent's changes without a canvas update; the scaler test needs one for the scale to
 * reach the canvas. Expected values are worked out from the parent's rectangle, or from the canvas
 * centre at (640, 360).
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/log.h"
#include "ui_fixture.h"

namespace {

using testing_ui::UiTest;

// The size is the anchors' span of the parent plus sizeDelta, and the rectangle starts at minus
// pivot times size. In the horizontal stretch case the width is 200 * 0.5 + 20 = 120, so x starts
// at -60. The pivot lies anchoredPosition away from its point between the anchors: y is -50 + 10 =
// -40.
struct RectCase {
  const char* name;
  glm::vec2 parentSize, parentPivot;
  glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  eng::Rect rect;         // expected, local to the pivot
  glm::vec2 localPosition;  // expected pivot in the parent's local space
};

TEST_F(UiTest, RectAndPlacementFollowAnchorsAndPivots) {
  const RectCase cases[] = {
      {"centred point anchors", {200, 100}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
       {0.5f, 0.5f}, {10, 5}, {40, 20}, {-20, -10, 40, 20}, {10, 5}},
      {"stretched with margins", {200, 100}, {0.5f, 0.5f}, {0, 0}, {1, 1}, {0.5f, 0.5f},
       {0, 0}, {-20, -10}, {-90, -45, 180, 90}, {0, 0}},
      {"top-left anchor, top-left pivot", {200, 100}, {0.5f, 0.5f}, {0, 1}, {0, 1}, {0, 1},
       {5, -5}, {30, 10}, {0, -10, 30, 10}, {-95, 45}},
      {"parent pivot at its corner", {200, 100}, {0, 0}, {1, 0}, {1, 0}, {1, 0}, {0, 0},
       {50, 50}, {-50, 0, 50, 50}, {200, 0}},
      {"horizontal stretch, bottom pivot", {200, 100}, {0.5f, 0.5f}, {0.25f, 0}, {0.75f, 0},
       {0.5f, 0}, {0, 10}, {20, 30}, {-60, 0, 120, 30}, {0, -40}},
  };
  auto* canvas = MakeCanvas();
  for (const RectCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto* parent = Rect(*canvas, "Parent", {0, 0}, c.parentSize, glm::vec2(0.5f), c.parentPivot);
    auto* child = Rect(*parent, "Child", c.anchoredPosition, c.sizeDelta, c.anchorMin, c.pivot);
    // Rect takes one anchor point, so the stretched cases move the max anchor afterwards.
    // sizeDelta stays as given, which is why -20 comes out as a width of 180 and not 20.
    child->SetAnchorMax(c.anchorMax);
    EXPECT_EQ(child->rect(), c.rect);
    EXPECT_FLOAT_EQ(child->transform().localPosition().x, c.localPosition.x);
    EXPECT_FLOAT_EQ(child->transform().localPosition().y, c.localPosition.y);
    eng::Destroy(&parent->gameObject());
  }
}

TEST_F(UiTest, ChildrenFollowTheirParentsResizeAndRaiseResizedOnlyOnSizeChanges) {
  auto* canvas = MakeCanvas();
  auto* parent = Rect(*canvas, "Parent", {0, 0}, {200, 100});
  auto* child = Rect(*parent, "Child", {0, 0}, {0, 0}, {0, 0});
  child->SetAnchorMax({1, 1});  // stretched
  int resizes = 0;
  // Connected after the anchors are set, so the resize caused by stretching is not counted.
  auto conn = child->resized.Connect([&] { ++resizes; });
  parent->SetSizeDelta({300, 100});
  EXPECT_EQ(child->size(), glm::vec2(300, 100));
  EXPECT_EQ(resizes, 1);
  parent->SetAnchoredPosition({50, 0});  // a move is not a resize
  EXPECT_EQ(resizes, 1);
  glm::vec3 corners[4];
  child->GetWorldCorners(corners);
  // Corner 0 is the bottom left and corner 2 the top right. The stretched child is 300 wide around
  // x 690, so its left edge is at 540.
  EXPECT_FLOAT_EQ(corners[0].x, 640 + 50 - 150);
  EXPECT_FLOAT_EQ(corners[2].y, 360 + 50);
}

TEST_F(UiTest, EdgeInsetsAndOffsetsPlaceTheRectangle) {
  auto* canvas = MakeCanvas();
  auto* parent = Rect(*canvas, "Parent", {0, 0}, {200, 100});
  auto* child = Rect(*parent, "Child", {0, 0}, {10, 10});
  // Each call sets position and size along the axis of its edge only, so the Left call keeps what
  // the Top call did.
  child->SetInsetAndSizeFromParentEdge(eng::RectTransform::Edge::Top, 15, 30);
  child->SetInsetAndSizeFromParentEdge(eng::RectTransform::Edge::Left, 5, 40);
  glm::vec3 c[4];
  child->GetLocalCorners(c);
  // Top edge 15 below the parent's top (y 50), 30 tall; left edge 5 right of x -100.
  glm::vec3 lp = child->transform().localPosition();
  EXPECT_FLOAT_EQ(lp.y + c[1].y, 50 - 15);
  EXPECT_FLOAT_EQ(lp.y + c[0].y, 50 - 45);
  EXPECT_FLOAT_EQ(lp.x + c[0].x, -95);
  EXPECT_FLOAT_EQ(lp.x + c[2].x, -55);

  auto* stretched = Rect(*parent, "Stretched", {0, 0}, {0, 0}, {0, 0});
  stretched->SetAnchorMax({1, 1});
  // The first offset runs from the min anchor to the lower left corner, the second from the max
  // anchor to the upper right one. Positive values in the first and negative ones in the second
  // both shrink the rectangle: 200 - 10 - 30 = 160 wide.
  stretched->SetOffsets({10, 20}, {-30, -5});
  EXPECT_EQ(stretched->size(), glm::vec2(200 - 40, 100 - 25));
  EXPECT_EQ(stretched->offsetMin(), glm::vec2(10, 20));
  EXPECT_EQ(stretched->offsetMax(), glm::vec2(-30, -5));
}

TEST_F(UiTest, ScreenPointRoundTripsThroughLocalSpaceUnderAScaler) {
  eng::Screen::SetSize(1280, 720);
  auto* canvas = MakeCanvas();
  auto* scaler = canvas->gameObject().AddComponent<eng::CanvasScaler>();
  scaler->uiScaleMode = eng::CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {640, 360};
  auto* panel = Rect(*canvas, "Panel", {100, -50}, {80, 40});
  panel->transform().SetLocalEulerAngles({0, 0, 30});
  eng::Canvas::ForceUpdateCanvases();
  // Width and height agree here, 1280 / 640 and 720 / 360, so the scale is 2 whatever the match
  // setting.
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2);
  EXPECT_EQ(canvas->rectTransform()->size(), glm::vec2(640, 360));
  // The panel's centre is at canvas (100, -50): screen (640 + 200, 360 - 100).
  glm::vec2 local;
  ASSERT_TRUE(panel->ScreenPointToLocalPoint({840, 260}, nullptr, local));
  EXPECT_NEAR(local.x, 0, 1e-3);
  EXPECT_NEAR(local.y, 0, 1e-3);
  // Two opposite corners and a point inside, so both the rotation and the scale have to be undone
  // correctly.
  for (glm::vec2 p : {glm::vec2(-40, -20), glm::vec2(13, 7), glm::vec2(40, 20)}) {
    glm::vec2 screen = panel->LocalPointToScreenPoint(p, nullptr);
    glm::vec2 back;
    ASSERT_TRUE(panel->ScreenPointToLocalPoint(screen, nullptr, back));
    EXPECT_NEAR(back.x, p.x, 1e-3);
    EXPECT_NEAR(back.y, p.y, 1e-3);
  }
  // 2 canvas units of width are 4 pixels: a point 50 px right of the centre (rotated) is outside.
  EXPECT_TRUE(panel->ContainsScreenPoint({840, 260}, nullptr));
  // 90 pixels are 45 canvas units. Turned back by the panel's 30 degrees the point is about (39.0,
  // -22.5), within the half width of 40 but past the half height of 20.
  EXPECT_FALSE(panel->ContainsScreenPoint({840 + 90, 260}, nullptr));
}

TEST_F(UiTest, ScalerModes) {
  auto* canvas = MakeCanvas();
  auto* s = canvas->gameObject().AddComponent<eng::CanvasScaler>();
  s->scaleFactor = 1.5f;
  // In the default mode the factor is returned as set, and the screen size plays no part.
  EXPECT_FLOAT_EQ(s->ComputeScaleFactor({1280, 720}), 1.5f);
  s->uiScaleMode = eng::CanvasScaler::ScaleMode::ScaleWithScreenSize;
  s->referenceResolution = {1920, 1080};
  s->matchWidthOrHeight = 0;
  // Matching the width gives 960 / 1920 = 0.5, and matching the height below gives 1080 / 1080 =
  // 1.
  EXPECT_FLOAT_EQ(s->ComputeScaleFactor({960, 1080}), 0.5f);
  s->matchWidthOrHeight = 1;
  EXPECT_FLOAT_EQ(s->ComputeScaleFactor({960, 1080}), 1.0f);
  s->matchWidthOrHeight = 0.5f;  // halfway in log space
  // The mean of log2(0.5) = -1 and log2(1) = 0 is -0.5, and 2 to that power is 0.7071.
  EXPECT_NEAR(s->ComputeScaleFactor({960, 1080}), 0.70710678f, 1e-5);
  s->screenMatchMode = eng::CanvasScaler::ScreenMatchMode::Expand;
  // Expand takes the smaller of the two ratios and Shrink the larger, and neither uses
  // matchWidthOrHeight.
  EXPECT_FLOAT_EQ(s->ComputeScaleFactor({960, 1080}), 0.5f);
  s->screenMatchMode = eng::CanvasScaler::ScreenMatchMode::Shrink;
  EXPECT_FLOAT_EQ(s->ComputeScaleFactor({960, 1080}), 1.0f);
}

TEST_F(UiTest, ADrivenPropertyHasOneDriver) {
  auto* canvas = MakeCanvas();
  auto* rt = Rect(*canvas, "Target", {0, 0}, {10, 10});
  auto* a = Rect(*canvas, "A", {0, 0}, {1, 1});
  auto* b = Rect(*canvas, "B", {0, 0}, {1, 1});
  eng::DrivenRectTransformTracker first, second;
  eng::ScopedLogCapture log;
  EXPECT_TRUE(first.Add(*a, *rt, eng::DrivenProperties::SizeDeltaX));
  // SizeDelta includes the X part that the first tracker already drives, so the request is refused
  // with a warning. The next one overlaps nothing and is accepted.
  EXPECT_FALSE(second.Add(*b, *rt, eng::DrivenProperties::SizeDelta));
  EXPECT_TRUE(second.Add(*b, *rt, eng::DrivenProperties::AnchoredPositionY));
  // The first driver is still the one reported, although b now drives a property too.
  EXPECT_EQ(rt->drivenBy(), a);
  EXPECT_EQ(log.Count(eng::LogLevel::Warning), 1);
  first.Clear();
  // Clearing the first tracker gave up its claim, so the request refused above now succeeds.
  EXPECT_TRUE(second.Add(*b, *rt, eng::DrivenProperties::SizeDelta));
  second.Clear();
  EXPECT_EQ(rt->drivenProperties(), eng::DrivenProperties::None);
}

}  // namespace

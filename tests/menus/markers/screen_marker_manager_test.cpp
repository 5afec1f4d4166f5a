// Placing markers on screen and at its edge in both modes, merging overlapping markers of like
// widgets into rows and columns, the order inside a group, icon turning, and the camera of a
// second level.
#include "menus/markers/screen_marker_manager.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/log.h"
#include "engine/ui/graphic.h"
#include "menus/markers/sort_no_gc.h"
#include "tests/menus/markers/marker_test_world.h"

namespace vostamar {
namespace {

using testing::MarkerWorld;
using Mode = ScreenMarkerManager::MarkerMode;

// Works out pixel by pixel where the manager puts markers: each test builds a fresh MarkerWorld,
// places markers by screen coordinates, runs frames and reads the results back. Templates, flags
// and modes are set before the first Frames call, because that call starts the markers and creates
// their widgets. A later change of position, count or camera needs one more frame before it shows
// in a position, while enabling, disabling and destroying are checked at once. Expected positions
// follow from half a widget, 32 units, kept inside the half canvas of 640 by 360, and are compared
// within the tolerance below.
constexpr float kTolerance = 0.05f;

// Checks the two axes separately, so a failure tells which one is off and the label tells which
// marker.
void ExpectAt(const ScreenMarker& m, glm::vec2 p, const char* what) {
  EXPECT_NEAR(m.Position().x, p.x, kTolerance) << what;
  EXPECT_NEAR(m.Position().y, p.y, kTolerance) << what;
}

// Direction scales the whole vector towards the centre until it fits; ClampedPos cuts each axis on
// its own. For (-1000, 100) the scale is 608 / 1000, giving (-608, 60.8), while clamping leaves y
// at 100. For (4000, 400) the scale is 0.152, giving y = 60.8, while clamping cuts 400 to 328.
TEST(ScreenMarkerPlacement, OnScreenAndBeyondEachEdgeInBothModes) {
  // The widget is 64 x 64 on a 1280 x 720 canvas: it fits within 608 of the centre across and
  // 328 up and down.
  struct Row {
    const char* what;
    glm::vec2 point;
    bool onScreen;
    // Expected positions for the two modes; they agree when the point is on screen or straight
    // along an axis.
    glm::vec2 direction, clamped;
  } rows[] = {
      {"on screen", {100, 50}, true, {100, 50}, {100, 50}},
      {"beyond the right edge", {1000, 0}, false, {608, 0}, {608, 0}},
      {"beyond the left edge", {-1000, 100}, false, {-608, 60.8f}, {-608, 100}},
      {"straight above", {0, 500}, false, {0, 328}, {0, 328}},
      {"below", {50, -800}, false, {20.5f, -328}, {50, -328}},
      {"far right and a little up", {4000, 400}, false, {608, 60.8f}, {608, 328}},
      {"just inside the margin", {600, 0}, true, {600, 0}, {600, 0}},
  };
  for (Mode mode : {Mode::Direction, Mode::ClampedPos})
    for (const Row& r : rows) {
      SCOPED_TRACE(r.what);
      // A new world for each row and mode keeps one marker alone on the screen, so merging cannot
      // move it away from its clamped point.
      MarkerWorld w;
      w.manager->markerMode = mode;
      ScreenMarker* m = w.Marker(r.point);
      w.Frames();
      EXPECT_EQ(m->OnScreen(), r.onScreen);
      EXPECT_NEAR(m->UnclampedScreenPos().x, r.point.x, kTolerance);
      EXPECT_NEAR(m->UnclampedScreenPos().y, r.point.y, kTolerance);
      ExpectAt(*m, mode == Mode::Direction ? r.direction : r.clamped,
               mode == Mode::Direction ? "direction" : "clamped");
      EXPECT_EQ(m->ClampedScreenPos(), m->Position());
    }
}

TEST(ScreenMarkerPlacement, ShowFlagsAndAMarkerWithoutAWidget) {
  MarkerWorld w;
  ScreenMarker* offOnly = w.Marker({2000, 0});
  offOnly->showWhenOnScreen = false;
  ScreenMarker* bare = w.Marker({0, 0});
  // Must come before the first frame, since the marker makes its widget from the template when it
  // starts.
  bare->screenMarkerTemplate = eng::Template{};
  w.Frames();
  EXPECT_TRUE(offOnly->myUiMarkerGameObject->activeSelf());
  offOnly->transform().SetPosition({0, 0, 10});
  // One frame is enough here because the marker and manager are already running.
  w.Frames(1);
  EXPECT_FALSE(offOnly->myUiMarkerGameObject->activeSelf()) << "on screen it hides";
  EXPECT_FALSE(bare->Initialised());
  EXPECT_EQ(w.manager->screenMarkersToShow, std::vector<ScreenMarker*>{})
      << "neither is shown";
  // With no widget to measure or place, position and size stay at zero instead of failing.
  EXPECT_EQ(bare->Position(), glm::vec2(0));
  EXPECT_EQ(bare->Rect().width, 0);
}

// The pair starts at one clamped point, (608, 0), and is spread 32 up and 32 down, so the heights
// differ by 64 and add up to 0. Which of the two stands on top is left open.
TEST(ScreenMarkerMerging, LikeMarkersAtOnePointMergeUnlikeOnesNever) {
  MarkerWorld w;
  ScreenMarker* a = w.Marker({2000, 0});
  ScreenMarker* b = w.Marker({2000, 0});
  ScreenMarker* wide = w.Marker({2000, 0}, testing::kWideWidget);
  w.Frames();
  // Both small ones stand in a column at the right edge, one above the other.
  EXPECT_NEAR(a->Position().x, 608, kTolerance);
  EXPECT_NEAR(b->Position().x, 608, kTolerance);
  EXPECT_NEAR(std::abs(a->Position().y - b->Position().y), 64, kTolerance);
  EXPECT_NEAR(a->Position().y + b->Position().y, 0, kTolerance) << "centred on their point";
  // The wide one overlaps both but keeps its own place.
  ExpectAt(*wide, {592, 0}, "wide");
  // The check answers whether two markers may merge, so unlike widgets give false even where their
  // rectangles intersect.
  EXPECT_FALSE(ScreenMarkerManager::CheckOverlap(*a, *wide));
  EXPECT_TRUE(ScreenMarkerManager::CheckOverlap(*a, *b));
}

TEST(ScreenMarkerMerging, ThreeAtTheTopFormACentredRowAndAtTheLeftAColumn) {
  {
    MarkerWorld w;
    ScreenMarker* left = w.Marker({-10, 1000});
    ScreenMarker* middle = w.Marker({0, 1000});
    ScreenMarker* right = w.Marker({10, 1000});
    w.Frames();
    // At the top edge the group lies along x, ordered by the points' x and spaced one widget
    // width, 64, around the middle.
    ExpectAt(*left, {-64, 328}, "left");
    ExpectAt(*middle, {0, 328}, "middle");
    ExpectAt(*right, {64, 328}, "right");
  }
  {
    // Near the top right corner the row is pushed back inside the screen.
    MarkerWorld w;
    // The mode matters: clamping keeps x near 580, close to the corner, whereas Direction would
    // scale it by 0.328 to about 190. Centred on 580.1 the row would end at 644.1, which is 36.1
    // past the limit of 608, so the whole row moves left by that much and keeps its spacing.
    w.manager->markerMode = Mode::ClampedPos;
    ScreenMarker* m0 = w.Marker({580, 1000});
    ScreenMarker* m1 = w.Marker({580.1f, 1000});
    ScreenMarker* m2 = w.Marker({580.2f, 1000});
    w.Frames();
    ExpectAt(*m0, {480, 328}, "first");
    ExpectAt(*m1, {544, 328}, "second");
    ExpectAt(*m2, {608, 328}, "third, at the edge");
  }
  {
    MarkerWorld w;
    // Points one unit apart give a definite order without changing the edge they are clamped to.
    ScreenMarker* low = w.Marker({-2000, -1});
    ScreenMarker* mid = w.Marker({-2000, 0});
    ScreenMarker* high = w.Marker({-2000, 1});
    w.Frames();
    // The lowest point's marker stands at the top of the column.
    ExpectAt(*low, {-608, 64}, "low");
    ExpectAt(*mid, {-608, 0}, "mid");
    ExpectAt(*high, {-608, -64}, "high");
  }
}

TEST(ScreenMarkerMerging, AtOnePointLargerCountsComeFirstAndEqualCountsByTheirDraw) {
  MarkerWorld w;
  ScreenMarker* two = w.Marker({0, 1000});
  ScreenMarker* five = w.Marker({0, 1000});
  w.Frames();
  two->SetNumber(2);
  five->SetNumber(5);
  // The smaller count goes in first, so the sort has to move something to pass.
  std::vector<ScreenMarker*> group{two, five};
  SortNoGC::SortByX(group);
  EXPECT_EQ(group[0], five);
  w.Frames(1);
  EXPECT_LT(five->Position().x, two->Position().x) << "the larger count on the left";
  two->SetNumber(5);
  group = {two, five};
  SortNoGC::SortByX(group);
  // The draw differs from run to run, so the expected order is read from the markers rather than
  // fixed.
  const bool twoFirst = two->MyRandomVal() < five->MyRandomVal();
  EXPECT_EQ(group[0], twoFirst ? two : five);
  SortNoGC::SortByX(group);
  EXPECT_EQ(group[0], twoFirst ? two : five) << "stable";
}

// Eight widgets in one line take 8 x 64 = 512 units, less than either side of the canvas, so a
// single row or column can hold them without covering or leaving the screen.
TEST(ScreenMarkerMerging, ManyInOneCornerMergeIntoOneGroupKeptInsideTheScreen) {
  MarkerWorld w;
  std::vector<ScreenMarker*> markers;
  for (int i = 0; i < 8; ++i) markers.push_back(w.Marker({-3000.0f - i, -3000}));
  w.Frames();
  for (size_t i = 0; i < markers.size(); ++i)
    for (size_t j = i + 1; j < markers.size(); ++j) {
      const glm::vec2 d = markers[i]->Position() - markers[j]->Position();
      // Two 64 x 64 squares do not cover each other if they are at least 64 apart on one axis,
      // hence the larger of the two distances.
      EXPECT_GE(std::max(std::abs(d.x), std::abs(d.y)), 64 - kTolerance) << "none covers another";
    }
  size_t largest = 0;
  for (const auto& g : w.manager->screenMarkerGroups) largest = std::max(largest, g.size());
  // One group must hold all eight; several smaller groups side by side would fail here.
  EXPECT_EQ(largest, markers.size());
  for (ScreenMarker* m : markers) {
    EXPECT_GE(m->Position().x, -640 + 32 - kTolerance);
    EXPECT_LE(m->Position().x, 640 - 32 + kTolerance);
    EXPECT_GE(m->Position().y, -360 + 32 - kTolerance);
    EXPECT_LE(m->Position().y, 360 - 32 + kTolerance);
  }
}

// An unturned icon's bottom points down, so a target below needs 0 degrees. A quarter turn of 90
// about z brings the bottom to the right. The marker at the centre has the flag too but is on
// screen, so it stays upright.
TEST(ScreenMarkerIcons, OffScreenTheIconsBottomPointsAtItsPoint) {
  MarkerWorld w;
  ScreenMarker* right = w.Marker({2000, 0});
  ScreenMarker* below = w.Marker({0, -2000});
  ScreenMarker* near = w.Marker({0, 0});
  for (ScreenMarker* m : {right, below, near}) m->rotateTowardsTargetWhenOffscreen = true;
  w.Frames();
  EXPECT_NEAR(right->enemyIcon->transform().localEulerAngles().z, 90, 0.01f);
  EXPECT_NEAR(below->enemyIcon->transform().localEulerAngles().z, 0, 0.01f);
  EXPECT_NEAR(near->enemyIcon->transform().localEulerAngles().z, 0, 0.01f);
}

TEST(ScreenMarkerManagerCamera, ASecondLevelsMarkersArePlacedWithItsOwnCamera) {
  MarkerWorld w;
  ScreenMarker* m = w.Marker({100, 0});
  w.Frames();
  ExpectAt(*m, {100, 0}, "first level");
  // The field w.camera is a plain pointer that this does not clear, so it must not be used further
  // down.
  eng::Destroy(&w.camera->gameObject());
  w.Camera("Second Level Camera", {300, 0, 0});
  w.Frames(1);
  // The marker itself has not moved: 100 - 300 = -200 from the new camera's centre.
  ExpectAt(*m, {-200, 0}, "seen from the second camera");
}

TEST(ScreenMarkerManagerRegistry, RegistersOnceAndFollowsEnabling) {
  MarkerWorld w;
  ScreenMarker* m = w.Marker({0, 0});
  w.Frames();
  // The marker registered itself when it started, so this second call must leave one entry, not
  // two.
  w.manager->RegisterScreenMarker(m);
  EXPECT_EQ(w.manager->screenMarkersActive.size(), 1u);
  m->SetEnabled(false);
  // No frame runs in between: disabling removes the marker and hides its widget immediately.
  EXPECT_TRUE(w.manager->screenMarkersActive.empty());
  EXPECT_FALSE(m->myUiMarkerGameObject->activeSelf());
  m->SetEnabled(true);
  EXPECT_EQ(w.manager->screenMarkersActive.size(), 1u);
  // Taken before the marker is destroyed, because m cannot be read afterwards; a Ref tests false
  // once its object is gone.
  eng::Ref<eng::GameObject> widget = m->myUiMarkerGameObject;
  eng::Destroy(&m->gameObject());
  EXPECT_TRUE(w.manager->screenMarkersActive.empty());
  EXPECT_FALSE(widget) << "the widget goes with its marker";
  EXPECT_FLOAT_EQ(w.manager->FIXED_CANVAS_WIDTH(), 1280);
  EXPECT_FLOAT_EQ(w.manager->FIXED_CANVAS_HEIGHT(), 720);
}

}  // namespace
}  // namespace vostamar

/*
 * Lays out small canvases and compares the resulting rectangles with figures worked out by hand. A
 * test builds its tree with the fixture's helpers, sets the group's options and calls
 * ForceUpdateCanvases, which runs the queued layouts; until then the children keep the sizes they
 * were created with. Later changes need something to queue the layout again, such as a setter or
 * SetDirty, or an immediate rebuild. Centres are in screen units around (640, 360), the middle of
 * the canvas, while Top works in the parent's space.
 */
#include "engine/ui/layout_group.h"

#include "engine/core/log.h"
#include "ui_fixture.h"

namespace {

using testing_ui::UiTest;

// A size left at -1 is not requested: the rows given {-1, 30, -1} below get their height from the
// preferred size alone.
struct Sizes {
  float min = -1, preferred = -1, flexible = -1;
};

// A child whose height comes from a LayoutElement.
eng::RectTransform* Element(eng::Component& parent, const char* name, Sizes h) {
  auto* rt = UiTest::Rect(parent, name, {0, 0}, {10, 10});
  auto* e = rt->gameObject().AddComponent<eng::LayoutElement>();
  e->SetMinHeight(h.min);
  e->SetPreferredHeight(h.preferred);
  e->SetFlexibleHeight(h.flexible);
  return rt;
}

// The local position is where the pivot sits in the parent, and yMax is measured from that pivot,
// so the sum is the top edge in the parent's space whatever the child's pivot is.
float Top(const eng::RectTransform& rt) {
  return rt.transform().localPosition().y + rt.rect().yMax();
}

// Between the min and preferred totals the children grow by one shared fraction. At height 85 it
// is (85 - 70) / (100 - 70) = 0.5, so the second child gets 10 + 0.5 * (40 - 10) = 25, while the
// others have min equal to preferred and do not move. At 200 the 100 left over goes to the
// flexible child.
TEST_F(UiTest, VerticalGroupSharesHeightBetweenMinPreferredAndFlexibleChildren) {
  struct Case {
    const char* name;
    float height;  // of the group
    // Child heights from top to bottom. Under the min total they stop at their minimums and run
    // past the group: 20 + 10 + 10 plus 30 of padding and spacing is 70 in a group of 40.
    float expected[3];
  };
  // Children: fixed 20 (min = preferred), preferred 40 (min 10), flexible (min 10, pref 10, x1).
  // Padding 5 top and bottom, spacing 10: totals min 70, preferred 100.
  const Case cases[] = {
      {"all at preferred plus the flexible surplus", 200, {20, 40, 10 + 100}},
      {"exactly preferred", 100, {20, 40, 10}},
      {"halfway between min and preferred", 85, {20, 25, 10}},
      {"below min", 40, {20, 10, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* canvas = MakeCanvas();
    auto* group = Rect(*canvas, "Group", {0, 0}, {100, c.height});
    auto* v = group->gameObject().AddComponent<eng::VerticalLayoutGroup>();
    // Expansion is on by default and would hand part of the surplus to children that are not
    // flexible, so the 200 case needs it off.
    v->childForceExpandHeight = false;
    v->spacing = 10;
    v->padding.top = 5;
    v->padding.bottom = 5;
    eng::RectTransform* kids[3] = {Element(*group, "Fixed", {20, 20, -1}),
                                   Element(*group, "Preferred", {10, 40, -1}),
                                   Element(*group, "Flexible", {10, 10, 1})};
    eng::Canvas::ForceUpdateCanvases();
    // Starts at the inner top edge, half the height less the top padding, and moves down by a
    // child and a gap. At height 200 the tops are 95, 65 and 15.
    float y = c.height / 2 - 5;
    for (int i = 0; i < 3; ++i) {
      EXPECT_FLOAT_EQ(kids[i]->height(), c.expected[i]) << i;
      EXPECT_FLOAT_EQ(Top(*kids[i]), y) << i;
      EXPECT_FLOAT_EQ(kids[i]->width(), 100) << i;  // force-expanded width
      y -= c.expected[i] + 10;
    }
    // The group's own totals come from its children, padding and spacing, so they are the same in
    // each case whatever height the group was given.
    EXPECT_FLOAT_EQ(v->minHeight(), 70);
    EXPECT_FLOAT_EQ(v->preferredHeight(), 100);
    eng::Destroy(&canvas->gameObject());
  }
}

TEST_F(UiTest, HorizontalGroupAlignsUncontrolledChildrenAndReverses) {
  auto* canvas = MakeCanvas();
  auto* group = Rect(*canvas, "Row", {0, 0}, {300, 50});
  auto* h = group->gameObject().AddComponent<eng::HorizontalLayoutGroup>();
  // Without control the group only positions its children, and they keep the sizes they were
  // created with.
  h->childControlWidth = h->childControlHeight = false;
  h->childForceExpandWidth = h->childForceExpandHeight = false;
  h->childAlignment = eng::TextAnchor::MiddleRight;
  h->spacing = 10;
  auto* a = Rect(*group, "A", {0, 0}, {40, 20});
  auto* b = Rect(*group, "B", {0, 0}, {60, 30});
  eng::Canvas::ForceUpdateCanvases();
  // Right-aligned: B ends at the right edge, A before it; both vertically centred.
  EXPECT_FLOAT_EQ(Centre(*b).x - 640, 150 - 30);
  // B covers the last 60 units and the gap 10 more, so A's centre is at 150 - 60 - 10 - 20 = 60
  // from the middle.
  EXPECT_FLOAT_EQ(Centre(*a).x - 640, 150 - 60 - 10 - 20);
  EXPECT_FLOAT_EQ(Centre(*a).y, 360);
  EXPECT_EQ(a->size(), glm::vec2(40, 20));  // not controlled
  h->reverseArrangement = true;
  // reverseArrangement is set directly, so SetDirty is what queues the layout for the next update.
  h->SetDirty();
  eng::Canvas::ForceUpdateCanvases();
  EXPECT_FLOAT_EQ(Centre(*a).x - 640, 150 - 20);
  EXPECT_FLOAT_EQ(Centre(*b).x - 640, 150 - 40 - 10 - 30);
}

TEST_F(UiTest, ContentSizeFitterTakesThePreferredSizeOfItsGroup) {
  auto* canvas = MakeCanvas();
  // Anchor and pivot are both at the top centre, so the list grows downwards from a fixed top
  // edge. It starts 10 high, which lets the fitter's result stand out.
  auto* list = Rect(*canvas, "List", {0, 0}, {100, 10}, {0.5f, 1}, {0.5f, 1});
  auto* v = list->gameObject().AddComponent<eng::VerticalLayoutGroup>();
  v->spacing = 4;
  v->childForceExpandHeight = false;
  auto* fit = list->gameObject().AddComponent<eng::ContentSizeFitter>();
  fit->verticalFit = eng::ContentSizeFitter::FitMode::PreferredSize;
  for (int i = 0; i < 5; ++i) Element(*list, "Row", {-1, 30, -1});
  eng::Canvas::ForceUpdateCanvases();
  EXPECT_FLOAT_EQ(list->height(), 5 * 30 + 4 * 4);
  EXPECT_FLOAT_EQ(list->width(), 100);  // horizontal left alone
  // Hiding a row shrinks the list on the next update.
  list->transform().GetChild(4)->gameObject().SetActive(false);
  eng::Canvas::ForceUpdateCanvases();
  // The hidden row takes its gap with it: 4 * 30 + 3 * 4 = 132, down from 166.
  EXPECT_FLOAT_EQ(list->height(), 4 * 30 + 3 * 4);
}

TEST_F(UiTest, AFitterUnderAGroupThatSizesItStandsAside) {
  auto* canvas = MakeCanvas();
  auto* group = Rect(*canvas, "Group", {0, 0}, {100, 100});
  group->gameObject().AddComponent<eng::VerticalLayoutGroup>();
  auto* child = Element(*group, "Child", {-1, 30, -1});
  auto* fit = child->gameObject().AddComponent<eng::ContentSizeFitter>();
  fit->verticalFit = eng::ContentSizeFitter::FitMode::MinSize;
  // The capture has to be open before the update, because the warning is logged while the layout
  // runs.
  eng::ScopedLogCapture log;
  eng::Canvas::ForceUpdateCanvases();
  EXPECT_FLOAT_EQ(child->height(), 100);  // the group's force-expand wins
  EXPECT_TRUE(log.Contains("already set by", eng::LogLevel::Warning));
}

TEST_F(UiTest, GridPlacesCellsRowByRow) {
  auto* canvas = MakeCanvas();
  auto* grid = Rect(*canvas, "Grid", {0, 0}, {250, 300});
  auto* g = grid->gameObject().AddComponent<eng::GridLayoutGroup>();
  // Cell and spacing together give a step of 60 across and 45 down, the factors used in the
  // expectations below.
  g->cellSize = {50, 40};
  g->spacing = {10, 5};
  g->padding.left = 20;
  g->padding.top = 10;
  eng::RectTransform* cells[5];
  for (auto*& c : cells) c = Rect(*grid, "Cell", {0, 0}, {1, 1});
  eng::Canvas::ForceUpdateCanvases();
  // (250 - 20 + 10) / 60 = 4 columns: cells 0-3 on row 0, cell 4 on row 1.
  const float left = 640 - 125 + 20, top = 360 + 150 - 10;
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(cells[i]->size(), glm::vec2(50, 40));
    // Cell 4 wraps to column 0 of row 1: x is 535 + 25 = 560 and y is 500 - 20 - 45 = 435.
    EXPECT_FLOAT_EQ(Centre(*cells[i]).x, left + 25 + 60 * (i % 4));
    EXPECT_FLOAT_EQ(Centre(*cells[i]).y, top - 20 - 45 * (i / 4));
  }
  g->constraint = eng::GridLayoutGroup::Constraint::FixedColumnCount;
  g->SetConstraintCount(2);
  eng::Canvas::ForceUpdateCanvases();
  // With two columns cell 4 moves to the third row, so its centre is two steps below the first
  // row's.
  EXPECT_FLOAT_EQ(Centre(*cells[4]).y, top - 20 - 45 * 2);
  // Three rows have only two gaps between them, hence the 5 taken off: 10 + 3 * 40 + 2 * 5 = 140.
  EXPECT_FLOAT_EQ(g->minHeight(), 10 + 45 * 3 - 5);
}

TEST_F(UiTest, NestedGroupsRebuildOnceAFrame) {
  auto* canvas = MakeCanvas();
  auto* outer = Rect(*canvas, "Outer", {0, 0}, {200, 200});
  outer->gameObject().AddComponent<eng::VerticalLayoutGroup>();
  auto* inner = Rect(*outer, "Inner", {0, 0}, {10, 10});
  inner->gameObject().AddComponent<eng::HorizontalLayoutGroup>()->childForceExpandHeight = false;
  auto* leaf = Element(*inner, "Leaf", {-1, 30, -1});
  eng::Canvas::ForceUpdateCanvases();
  // The counter keeps running across updates, so only the difference from this value means
  // anything.
  const int before = eng::LayoutRebuilder::rebuildCount();
  // Several changes in one frame, at several depths, queue the one outer layout.
  leaf->GetComponent<eng::LayoutElement>()->SetPreferredHeight(50);
  inner->GetComponent<eng::HorizontalLayoutGroup>()->SetSpacing(3);
  outer->GetComponent<eng::VerticalLayoutGroup>()->SetSpacing(2);
  EXPECT_EQ(eng::LayoutRebuilder::queuedCount(), 1u);
  eng::Canvas::ForceUpdateCanvases();
  EXPECT_EQ(eng::LayoutRebuilder::rebuildCount(), before + 1);
  EXPECT_EQ(eng::LayoutRebuilder::queuedCount(), 0u);
  EXPECT_FLOAT_EQ(inner->height(), 200);  // expanded to the outer group's height
  // An immediate rebuild applies at once.
  outer->GetComponent<eng::VerticalLayoutGroup>()->childForceExpandHeight = false;
  eng::LayoutRebuilder::ForceRebuildLayoutImmediate(*outer);
  // With expansion off the inner group falls back to its preferred height, which it takes from the
  // leaf's new 50. The spacings of 3 and 2 add nothing because each group has a single child.
  EXPECT_FLOAT_EQ(inner->height(), 50);
}

}  // namespace

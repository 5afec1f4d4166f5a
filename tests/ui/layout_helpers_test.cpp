// The small layout helpers: dynamic spacing, the forced passes, the panel hider, the bounce, the
// width follower, the text background and the text mirror.
#include "ui/layout_helpers.h"

#include "engine/core/time.h"
#include "engine/ui/layout_group.h"
#include "ui_frame_fixture.h"

namespace {

using testing_frames::FrameTest;

// Puts small UI components on the fixture's canvas and reads back what they leave there: spacing,
// sizes, positions, text and enabled flags. Objects are built first, Step then runs frames, and
// checks between steps pin down both the result and when it appears. A component that must find
// its fields set on waking is added to an inactive object, filled in and then switched on.
class LayoutHelpersTest : public FrameTest {
 protected:
  eng::RectTransform* Rect(const std::string& name, eng::Transform* parent, glm::vec2 size) {
    auto* go = eng::CreateGameObject(name, parent ? parent : &canvas->transform());
    auto* rt = go->AddComponent<eng::RectTransform>();
    rt->SetSizeDelta(size);
    return rt;
  }
};

// Spacing is (row width - child widths) / (children - 1). It is recomputed when the child count
// changes, so the counts run 1, 3, 0 and then 4, with none repeated in a row.
TEST_F(LayoutHelpersTest, DynamicSpacingSharesTheRoomLeftAndNeverDividesByNothing) {
  auto* row = Rect("Row", nullptr, {1070, 100});
  auto* group = row->gameObject().AddComponent<eng::HorizontalLayoutGroup>();
  group->childControlWidth = false;
  group->childForceExpandWidth = false;
  auto* spacing = row->gameObject().AddComponent<vostamar::DynamicLayoutGroupSpacing>();
  struct Case {
    int children;
    float expected;
  };
  // Three children of 355 units leave 5 units for 2 gaps; one or none have no gap to size.
  const Case cases[] = {{1, 10}, {3, 2.5f}, {0, 10}};
  for (const Case& c : cases) {
    while (row->transform().childCount() > 0)
      eng::Destroy(&row->transform().GetChild(0)->gameObject());
    for (int i = 0; i < c.children; ++i) Rect("Child", &row->transform(), {355, 100});
    // A marker that no case expects: reading 10 afterwards proves that this step wrote the value.
    group->SetSpacing(-1);
    Step();
    EXPECT_FLOAT_EQ(group->spacing, c.expected) << c.children << " children";
    EXPECT_TRUE(std::isfinite(group->spacing));
  }
  for (int i = 0; i < 4; ++i) Rect("Child", &row->transform(), {300, 100});
  Step();
  EXPECT_FLOAT_EQ(group->spacing, (1070 - 1200) / 3.0f) << "too wide: the gaps close up";
  EXPECT_EQ(spacing->bufferedChildCount, 4);
  group->SetSpacing(3);
  Step();
  EXPECT_FLOAT_EQ(group->spacing, 3) << "the same count: not computed again";
}

// The counter already stands at 4 once the component is added, before a frame runs, so the list
// holds that start value and five readings. The fifth step finds 0 and must not go below it.
TEST_F(LayoutHelpersTest, AForcedRedrawRunsFivePassesOverFiveFrames) {
  auto* list = Rect("List", nullptr, {300, 300});
  list->gameObject().AddComponent<eng::VerticalLayoutGroup>();
  Rect("Row", &list->transform(), {100, 40});
  auto* redraw = list->gameObject().AddComponent<vostamar::ForceLayoutGroupRedraw>();
  std::vector<int> counts{redraw->_count};
  for (int i = 0; i < 5; ++i) {
    Step();
    counts.push_back(redraw->_count);
  }
  EXPECT_EQ(counts, (std::vector<int>{4, 3, 2, 1, 0, 0}));
  redraw->TriggerRebuild();
  EXPECT_EQ(redraw->_count, 4);
}

TEST_F(LayoutHelpersTest, APanelIsHiddenWhileAFrameIsOpen) {
  auto* root = eng::CreateGameObject("UI", &canvas->transform());
  // Held inactive until the frame is beneath it, so the manager wakes with its tree complete.
  root->SetActive(false);
  auto* manager = root->AddComponent<vostamar::UIFrameManager>();
  vostamar::UIFrame* frame = Frame("Menu", &root->transform());
  root->SetActive(true);
  auto* hud = eng::CreateGameObject("HUD");
  auto* hudCanvas = hud->AddComponent<eng::Canvas>();
  hud->AddComponent<vostamar::DisablePanelWhenUIFrameIsOpen>();
  Step(2);
  EXPECT_TRUE(hudCanvas->enabled());
  manager->ChangeActiveFrame(frame);
  Step();
  EXPECT_FALSE(hudCanvas->enabled());
  manager->CloseAllFrames();
  Step();
  EXPECT_TRUE(hudCanvas->enabled());
}

TEST_F(LayoutHelpersTest, ABounceFollowsScaledTimeAndAWidthFollowsItsTarget) {
  auto* arrow = Rect("Arrow", nullptr, {20, 20});
  arrow->SetAnchoredPosition({100, 5});
  auto* bounce = arrow->gameObject().AddComponent<vostamar::HorizontalBounce>();
  bounce->bounceCurve = eng::AnimationCurve::Linear(0, 0, 1, 1);
  bounce->reverse = true;
  Step(10);
  const float x = arrow->anchoredPosition().x;
  EXPECT_LT(x, 100);
  EXPECT_FLOAT_EQ(arrow->anchoredPosition().y, 5);
  // Frames still run at scale 0, but scaled time stands still. The scale is global, so it is set
  // back to 1 afterwards.
  eng::Time::SetTimeScale(0);
  Step(10);
  EXPECT_FLOAT_EQ(arrow->anchoredPosition().x, x) << "a frozen game holds it still";
  eng::Time::SetTimeScale(1);

  auto* label = Rect("Label", nullptr, {500, 40});
  auto* box = Rect("Box", nullptr, {100, 40});
  // Target and padding must be in place when the follower wakes, because the width is checked
  // before a frame runs.
  box->gameObject().SetActive(false);
  auto* follow = box->gameObject().AddComponent<vostamar::SetWidthToTarget>();
  follow->target = label;
  follow->padding = 20;
  box->gameObject().SetActive(true);
  EXPECT_FLOAT_EQ(box->width(), 800) << "raised to the minimum when created";
  Step();
  EXPECT_FLOAT_EQ(box->width(), 800);
  // 900 + 2 × 20 = 940 passes the minimum of 800. The next label width gives 340, and the box then
  // keeps its 940 and does not fall back to 800.
  label->SetSizeDelta({900, 40});
  Step();
  EXPECT_FLOAT_EQ(box->width(), 940);
  label->SetSizeDelta({300, 40});
  Step();
  EXPECT_FLOAT_EQ(box->width(), 940) << "below the minimum it stays where it was";
}

// No Step comes between activating the background and reading the sizes, so the label's preferred
// size must be worked out by then. Padding counts per side: 2 × 12 = 24 wide, 2 × 4 = 8 high.
TEST_F(LayoutHelpersTest, ATextBackgroundFitsItsLabelAndAMirrorCopiesOne) {
  auto* labelRect = Rect("Label", nullptr, {10, 10});
  auto* label = labelRect->gameObject().AddComponent<eng::Text>();
  label->SetText("Hello there");
  auto* fitter = labelRect->gameObject().AddComponent<eng::ContentSizeFitter>();
  fitter->SetHorizontalFit(eng::ContentSizeFitter::FitMode::PreferredSize);
  fitter->SetVerticalFit(eng::ContentSizeFitter::FitMode::PreferredSize);
  auto* bg = Rect("Background", nullptr, {1, 1});
  bg->gameObject().SetActive(false);
  auto* fit = bg->gameObject().AddComponent<vostamar::TextBackgroundFitter>();
  fit->target = labelRect;
  fit->horizontalPaddingPerSide = 12;
  fit->verticalPaddingPerSide = 4;
  bg->gameObject().SetActive(true);
  EXPECT_GT(labelRect->width(), 10);
  EXPECT_FLOAT_EQ(bg->width(), labelRect->width() + 24);
  EXPECT_FLOAT_EQ(bg->height(), labelRect->height() + 8);

  auto* copy = Rect("Copy", nullptr, {100, 40})->gameObject().AddComponent<eng::Text>();
  auto* mirror = copy->gameObject().AddComponent<vostamar::TextMirror>();
  mirror->toMirror = label;
  mirror->ownTMP = copy;
  Step();
  EXPECT_EQ(copy->text, "Hello there");
  label->SetText("Changed");
  Step();
  EXPECT_EQ(copy->text, "Changed");
}

}  // namespace

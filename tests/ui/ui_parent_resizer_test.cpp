// The parent resizer's height from its observed elements, the clamp area and the overflow.
#include "ui/ui_parent_resizer.h"

#include "ui_frame_fixture.h"

namespace {

using testing_frames::FrameTest;
using vostamar::UIParentResizer;

/// A resizer whose top edge sits 100 units above the screen's centre (pivot at its top), with
/// three observed elements of 100, 50 and 50 units.
class UIParentResizerTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    auto* go = eng::CreateGameObject("Panel", &canvas->transform());
    panel = go->AddComponent<eng::RectTransform>();
    panel->SetPivot({0.5f, 1});
    panel->SetAnchoredPosition({0, 100});
    panel->SetSizeDelta({300, 10});
    resizer = go->AddComponent<UIParentResizer>();
    resizer->elementSpacing = 10;
    for (float h : {100.0f, 50.0f, 50.0f}) {
      auto* e = eng::CreateGameObject("Element", &go->transform());
      auto* rt = e->AddComponent<eng::RectTransform>();
      rt->SetSizeDelta({100, h});
      resizer->observedElements.emplace_back(rt);
      elements.push_back(rt);
    }
    resized = resizer->onResized.Connect([this] { ++resizes; });
  }
  /// A clamp area whose bottom edge lies `below` units under the screen's centre.
  eng::RectTransform* ClampArea(float below) {
    auto* go = eng::CreateGameObject("Clamp", &canvas->transform());
    auto* rt = go->AddComponent<eng::RectTransform>();
    rt->SetPivot({0.5f, 0});
    rt->SetAnchoredPosition({0, -below});
    rt->SetSizeDelta({600, 400});
    return rt;
  }
  eng::RectTransform* panel = nullptr;
  UIParentResizer* resizer = nullptr;
  std::vector<eng::RectTransform*> elements;
  eng::Connection resized;
  int resizes = 0;
};

TEST_F(UIParentResizerTest, StacksTheActiveElementsWithSpacingAndPaddingWhenTriggered) {
  Step(2);
  EXPECT_EQ(resizes, 0) << "nothing happens until a trigger";
  EXPECT_FLOAT_EQ(panel->height(), 10);
  resizer->Trigger();
  Step();
  EXPECT_FLOAT_EQ(panel->height(), 280) << "100 + 50 + 50 + 2 x 10, and 2 x 30 padding";
  EXPECT_FLOAT_EQ(resizer->Overflow(), 0);
  EXPECT_EQ(resizes, 1);
  Step();
  EXPECT_EQ(resizes, 1);

  elements[0]->gameObject().SetActive(false);
  eng::Destroy(&elements[1]->gameObject());
  resizer->Trigger();
  Step();
  EXPECT_FLOAT_EQ(panel->height(), 110) << "only the one live active element, no spacing";

  resizer->minHeight = 120;
  resizer->Trigger();
  Step();
  EXPECT_FLOAT_EQ(panel->height(), 180);
}

TEST_F(UIParentResizerTest, AClampAreaLimitsTheHeightAndReportsTheOverflow) {
  // The clamp line is 20 above the area's bottom edge: 200 units below the panel's top.
  resizer->clampArea = ClampArea(120);
  Step();
  EXPECT_EQ(resizes, 1) << "a new clamp size resizes by itself";
  EXPECT_FLOAT_EQ(panel->height(), 200);
  EXPECT_FLOAT_EQ(resizer->Overflow(), 80);

  resizer->clampArea->SetAnchoredPosition({0, -400});
  resizer->Trigger();
  Step();
  EXPECT_FLOAT_EQ(panel->height(), 280);
  EXPECT_FLOAT_EQ(resizer->Overflow(), 0);

  resizer->clampArea->SetAnchoredPosition({0, 200});  // above the panel: no room at all
  resizer->clampArea->SetSizeDelta({600, 300});       // a size change resizes by itself
  Step();
  EXPECT_FLOAT_EQ(panel->height(), 0);
  EXPECT_FLOAT_EQ(resizer->Overflow(), 280);
}

}  // namespace

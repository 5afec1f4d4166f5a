// A fitter whose preferred size stops at its maximum.
#include "ui/content_size_fitter_with_max_size.h"

#include "engine/ui/layout_element.h"
#include "ui_frame_fixture.h"

namespace {

using testing_frames::FrameTest;
using vostamar::ContentSizeFitterWithMaxSize;
using FitMode = ContentSizeFitterWithMaxSize::FitMode;

// The element prefers 500 but the maximum is 300, so the width becomes 300. The height has no
// maximum and keeps its preferred 60.
TEST_F(FrameTest, AFitterWithAMaximumCutsThePreferredSizeAtIt) {
  auto* go = eng::CreateGameObject("Box", &canvas->transform());
  auto* rt = go->AddComponent<eng::RectTransform>();
  auto* element = go->AddComponent<eng::LayoutElement>();
  element->SetMinWidth(40);
  element->SetPreferredWidth(500);
  element->SetPreferredHeight(60);
  auto* fitter = go->AddComponent<ContentSizeFitterWithMaxSize>();
  fitter->m_MaxWidth = 300;
  fitter->SetHorizontalFit(FitMode::PreferredSize);
  EXPECT_FLOAT_EQ(rt->width(), 300) << "a change of mode rebuilds at once";
  fitter->SetVerticalFit(FitMode::PreferredSize);
  EXPECT_FLOAT_EQ(rt->height(), 60) << "below its maximum of -1 (none)";

  struct Case {
    FitMode mode;
    float max;
    float width;
  };
  // A maximum of 600 is above 500 and changes nothing, and 0 means no maximum. MinSize ignores the
  // maximum of 10 and gives 40. The case of 120 must stay last, because the check after
  // re-enabling expects that width.
  const Case cases[] = {{FitMode::PreferredSize, 600, 500}, {FitMode::PreferredSize, 0, 500},
                        {FitMode::MinSize, 10, 40}, {FitMode::PreferredSize, 120, 120}};
  for (const Case& c : cases) {
    fitter->m_MaxWidth = c.max;
    // The fields are written directly, without the setter that rebuilds, so SetDirty has to
    // follow.
    fitter->m_HorizontalFit = c.mode;
    fitter->SetDirty();
    EXPECT_FLOAT_EQ(rt->width(), c.width) << int(c.mode) << " max " << c.max;
  }

  fitter->SetEnabled(false);
  rt->SetSizeWithCurrentAnchors(eng::RectTransform::Axis::Horizontal, 77);
  // A full step gives the disabled fitter the chance to overwrite the 77 if it were still active.
  Step();
  EXPECT_FLOAT_EQ(rt->width(), 77) << "a disabled fitter drives nothing";
  fitter->SetEnabled(true);
  EXPECT_FLOAT_EQ(rt->width(), 120) << "enabling it rebuilds at once";
}

}  // namespace

// The canvas scale from the screen's size and density, and the safe-area anchors.
#include "ui/screen_auto_scaler.h"

#include "engine/core/log.h"
#include "engine/platform/screen.h"
#include "engine/ui/canvas.h"
#include "ui_frame_fixture.h"

namespace {

using testing_frames::FrameTest;
using vostamar::ScreenAutoScaler;

// Checks the scale arithmetic on plain numbers, then the component that applies it to a canvas
// scaler over several frames. A density above the limit shrinks the size by limit / density, and
// the tighter axis against the reference sets the scale: 1001 × 190 / 200 = 950.95 becomes 950.
// The computed size is kept in static state, so the fixture forgets it after each test.
TEST(ScreenAutoScalerMath, DenseScreensAreScaledDownAndTheScaleFollows) {
  struct Case {
    glm::vec2 size;
    float density;
    glm::ivec2 expectedSize;
    float expectedScale;
  };
  const Case cases[] = {
      {{1440, 3040}, 380, {720, 1520}, 1.1f},          // min(1520 / 1920, 720 / 1080) × 1.65
      {{1080, 1920}, 190, {1080, 1920}, 1.65f},        // at the limit: kept
      {{1280, 720}, 96, {1280, 720}, 720 / 1920.0f * 1.65f},
      {{1001, 2001}, 200, {950, 1900}, 950 / 1080.0f * 1.65f},  // truncated
  };
  for (const Case& c : cases) {
    const glm::ivec2 size = ScreenAutoScaler::ScaledScreenSize(c.size, c.density, 190);
    EXPECT_EQ(size, c.expectedSize) << c.size.x << " x " << c.size.y << " at " << c.density;
    EXPECT_NEAR(ScreenAutoScaler::ScaleFactorFor(size, {1080, 1920}, 1.65f), c.expectedScale,
                1e-5);
  }
}

class ScreenAutoScalerTest : public FrameTest {
 protected:
  void TearDown() override {
    ScreenAutoScaler::ForgetScreenSize();
    FrameTest::TearDown();
  }
};

TEST_F(ScreenAutoScalerTest, AFrameAfterStartTheCanvasScalesWithoutTouchingTheDisplay) {
  eng::Screen::SetSize(1440, 3040);
  eng::Screen::SetDpi(380);
  // The size is taken once, so one remembered from before would hide the screen set above.
  ScreenAutoScaler::ForgetScreenSize();
  auto* scaler = canvas->gameObject().AddComponent<eng::CanvasScaler>();
  scaler->uiScaleMode = eng::CanvasScaler::ScaleMode::ScaleWithScreenSize;
  auto* auto_ = canvas->gameObject().AddComponent<ScreenAutoScaler>();
  auto_->canvasScaler = scaler;
  eng::ScopedLogCapture logs;
  Step();
  EXPECT_EQ(scaler->uiScaleMode, eng::CanvasScaler::ScaleMode::ConstantPixelSize);
  Step(2);
  EXPECT_NEAR(scaler->scaleFactor, 1.1f, 1e-5);
  EXPECT_EQ(ScreenAutoScaler::_screenSize, glm::ivec2(720, 1520));
  EXPECT_TRUE(logs.Contains(" NEW DPI 380"));
  EXPECT_EQ(eng::Screen::width(), 1440) << "the display mode is never changed";
  EXPECT_EQ(eng::Screen::height(), 3040);

  // Taken afresh, this screen would halve to 400 x 300 and give 300 / 1920 × 1.65, about 0.26. The
  // unchanged 1.1 shows that the remembered size is used.
  eng::Screen::SetSize(800, 600);
  auto_->UpdateResolution();
  EXPECT_NEAR(scaler->scaleFactor, 1.1f, 1e-5) << "the screen size is taken once";
}

TEST_F(ScreenAutoScalerTest, SwitchedOffItLeavesTheScalerAlone) {
  auto* scaler = canvas->gameObject().AddComponent<eng::CanvasScaler>();
  scaler->uiScaleMode = eng::CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->scaleFactor = 2;
  auto* auto_ = canvas->gameObject().AddComponent<ScreenAutoScaler>();
  auto_->canvasScaler = scaler;
  auto_->enable = false;
  // Three frames are as many as the enabled case needs to switch the mode and set the scale, so a
  // late change would show.
  Step(3);
  EXPECT_EQ(scaler->uiScaleMode, eng::CanvasScaler::ScaleMode::ScaleWithScreenSize);
  EXPECT_EQ(scaler->scaleFactor, 2);
}

TEST_F(ScreenAutoScalerTest, TheSafeAreaBecomesThePanelsAnchors) {
  eng::Screen::SetSize(1000, 2000);
  // The rectangle is x, y, width, height. Divided by the screen, its bottom edge is 100 / 2000 =
  // 0.05 and its top edge (100 + 1800) / 2000 = 0.95.
  eng::Screen::SetSafeArea({0, 100, 1000, 1800});
  auto* go = eng::CreateGameObject("Panel", &canvas->transform());
  auto* rt = go->AddComponent<eng::RectTransform>();
  go->AddComponent<vostamar::SafeAreaResizer>();
  Step();
  EXPECT_EQ(rt->anchorMin(), glm::vec2(0, 0.05f));
  EXPECT_EQ(rt->anchorMax(), glm::vec2(1, 0.95f));
  eng::Screen::Reset();
  EXPECT_EQ(eng::Screen::safeArea(), glm::vec4(0, 0, 1280, 720)) << "by default the whole screen";
}

}  // namespace

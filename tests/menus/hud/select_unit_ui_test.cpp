// The unit-type ring: shown while visible and the progress is at most 0.99.
#include "menus/hud/select_unit_ui.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/sprite.h"

namespace vostamar {
namespace {

// Feeds UpdateState a table of visibility and progress values and checks the canvas, the picture
// and the ring after each call. One component serves all the cases in turn, so the canvas must
// also come back after being hidden.
TEST(SelectUnitUI, RingShowsTheTypeAndItsProgressUntilPastNinetyNinePercent) {
  eng::EngineHarness h;
  eng::GameObject* building = h.scene().CreateGameObject("Barracks");
  eng::GameObject* canvas = eng::CreateGameObject("Ring Canvas", &building->transform());
  auto* picture = eng::CreateGameObject("Unit", &canvas->transform())->AddComponent<eng::Image>();
  auto* ring = eng::CreateGameObject("Ring", &canvas->transform())->AddComponent<eng::Image>();
  auto* ui = building->AddComponent<SelectUnitUI>();
  ui->canvas = canvas;
  ui->image = picture;
  ui->progressRingImage = ring;
  auto archer = std::make_shared<eng::Sprite>();
  struct Case {
    bool visible;
    float progress;
    bool shown;
  };
  // 0.99 itself still shows the ring and 0.995 does not, while 0 counts as shown. The picture and
  // the fill are compared in the hidden cases too, so they must be written whether or not the
  // canvas is on.
  for (Case c : {Case{true, 0.5f, true}, Case{true, 0.99f, true}, Case{true, 0.995f, false},
                 Case{false, 0.5f, false}, Case{true, 0, true}}) {
    SCOPED_TRACE(testing::Message() << c.visible << " " << c.progress);
    ui->UpdateState(c.visible, archer, c.progress);
    EXPECT_EQ(canvas->activeSelf(), c.shown);
    EXPECT_EQ(picture->sprite, archer);
    EXPECT_FLOAT_EQ(ring->fillAmount, c.progress);
  }
}

}  // namespace
}  // namespace vostamar

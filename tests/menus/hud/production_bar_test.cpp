// The production bar: shown exactly while the progress is above 0, written only on a change.
#include "menus/hud/production_bar.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"

namespace vostamar {
namespace {

TEST(ProductionBar, ShowsWhileProgressIsAboveZeroAndWritesOnlyChanges) {
  eng::EngineHarness h;
  eng::GameObject* building = h.scene().CreateGameObject("Barracks");
  eng::GameObject* canvas = eng::CreateGameObject("Bar Canvas", &building->transform());
  auto* fill = eng::CreateGameObject("Fill", &canvas->transform())->AddComponent<eng::Image>();
  auto* bar = building->AddComponent<ProductionBar>();
  bar->canvasParent = canvas;
  bar->fill = fill;
  struct Case {
    float progress;
    bool shown;
    float fill;
  };
  // The first update applies even at 0 (the last value starts at -1).
  for (Case c : {Case{0, false, 0}, Case{0.4f, true, 0.4f}, Case{1, true, 1}, Case{0, false, 0}}) {
    SCOPED_TRACE(c.progress);
    bar->UpdateVisual(c.progress);
    EXPECT_EQ(canvas->activeSelf(), c.shown);
    EXPECT_FLOAT_EQ(fill->fillAmount, c.fill);
  }
  // The same value again changes nothing, even what someone else wrote meanwhile.
  canvas->SetActive(true);
  bar->UpdateVisual(0);
  EXPECT_TRUE(canvas->activeSelf());
}

TEST(ProductionBar, WithoutItsImagesItOnlyRemembersTheValue) {
  eng::EngineHarness h;
  auto* bar = h.scene().CreateGameObject("Forge")->AddComponent<ProductionBar>();
  bar->UpdateVisual(0.5f);
  EXPECT_FLOAT_EQ(bar->fillAmount, 0.5f);
}

}  // namespace
}  // namespace vostamar

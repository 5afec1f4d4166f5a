/*
 * Shows a progress value on a bar's canvas and image, and skips the work when the value has not
 * changed.
 */
#include "menus/hud/production_bar.h"

#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"

namespace vostamar {

void ProductionBar::Describe(eng::Fields<ProductionBar>& f) {
  f.Field("canvasParent", &ProductionBar::canvasParent);
  f.Field("fill", &ProductionBar::fill);
  f.Field("fillAmount", &ProductionBar::fillAmount);
  f.Method("UpdateVisual", &ProductionBar::UpdateVisual);
}

void ProductionBar::UpdateVisual(float value) {
  if (value == fillAmount) return;
  if (eng::GameObject* canvas = canvasParent.get()) canvas->SetActive(value > 0);
  if (eng::Image* image = fill.get()) image->SetFillAmount(value);
  // Stored even when a ref is null, so repeats are skipped then too.
  fillAmount = value;
}

}  // namespace vostamar

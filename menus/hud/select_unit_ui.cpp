/*
 * Applies a state handed in by the caller to a canvas, a picture and a progress ring. Nothing is
 * remembered between calls, and an unset reference is skipped without affecting the other two.
 */
#include "menus/hud/select_unit_ui.h"

#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"

namespace vostamar {

void SelectUnitUI::Describe(eng::Fields<SelectUnitUI>& f) {
  f.Field("canvas", &SelectUnitUI::canvas);
  f.Field("image", &SelectUnitUI::image);
  f.Field("progressRingImage", &SelectUnitUI::progressRingImage);
}

void SelectUnitUI::UpdateState(bool visible, std::shared_ptr<eng::Sprite> sprite,
                               float selectProgress) {
  if (eng::GameObject* c = canvas.get()) {
    // At exactly 0.99 the canvas still shows; at 1 it is hidden even if visible is true.
    const bool show = visible && selectProgress <= kHiddenAbove;
    if (c->activeSelf() != show) c->SetActive(show);
  }
  // The picture and the fill are written on every call, whether or not the canvas shows.
  if (eng::Image* picture = image.get()) picture->SetSprite(std::move(sprite));
  if (eng::Image* ring = progressRingImage.get()) ring->SetFillAmount(selectProgress);
}

}  // namespace vostamar

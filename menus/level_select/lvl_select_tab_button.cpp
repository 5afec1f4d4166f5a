/*
 * Recolours a tab's image on each Update from two flags: the pointer events set mouseIsOver, while
 * selected is a plain public field. Start must run first, as it records the resting colour.
 */
#include "menus/level_select/lvl_select_tab_button.h"

#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"

namespace vostamar {

void LvlSelectTabButton::Describe(eng::Fields<LvlSelectTabButton>& f) {
  f.Field("tabNumber", &LvlSelectTabButton::tabNumber);
  f.Field("image", &LvlSelectTabButton::image);
  f.Field("hoverColor", &LvlSelectTabButton::hoverColor);
  f.Field("selectedColor", &LvlSelectTabButton::selectedColor);
  f.Field("selected", &LvlSelectTabButton::selected);
  f.Method("OnPointerEnter", &LvlSelectTabButton::OnPointerEnter);
  f.Method("OnPointerExit", &LvlSelectTabButton::OnPointerExit);
}

void LvlSelectTabButton::Start() {
  if (!image) image = GetComponent<eng::Image>();
  // Captured before Update first overwrites the image's colour; afterwards the original could no
  // longer be read back from it.
  if (const eng::Image* i = image.get()) colorBasic = i->color;
}

eng::Color LvlSelectTabButton::CurrentColor() const {
  if (selected) return selectedColor;
  return mouseIsOver ? hoverColor : colorBasic;
}

void LvlSelectTabButton::Update() {
  if (eng::Image* i = image.get()) i->color = CurrentColor();
}

}  // namespace vostamar

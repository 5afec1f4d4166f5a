/*
 * Keeps an on/off value and its check mark in step: both ways of changing the value end in the
 * same refresh, and a toggle tells its listeners only after the mark is up to date.
 */
#include "ui/checkbox.h"

#include "engine/content/fields.h"
#include "engine/core/game_object.h"

namespace vostamar {

void Checkbox::Describe(eng::Fields<Checkbox>& f) {
  f.Field("onToggle", &Checkbox::onToggle);
  f.Field("state", &Checkbox::state);
  f.Field("checkObj", &Checkbox::checkObj);
  f.Method("SetState", &Checkbox::SetState);
  f.Method("Toggle", &Checkbox::Toggle);
}

void Checkbox::Show() {
  if (eng::GameObject* mark = checkObj.get()) mark->SetActive(state);
}

void Checkbox::SetState(bool active) {
  state = active;
  Show();
}

void Checkbox::Toggle() {
  state = !state;
  Show();
  onToggle.Invoke();
}

}  // namespace vostamar

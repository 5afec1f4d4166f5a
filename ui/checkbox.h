#pragma once
// An on/off value shown by a check mark. The widget that toggles it is a separate catcher
// (VOUICheckboxMouseCatcher), which applies it with the pointer and the menu keys.
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
}  // namespace eng

namespace vostamar {

class Checkbox : public eng::Behaviour {
 public:
  eng::Event<> onToggle;              ///< The user flipped the state.
  bool state = false;                 ///< On or off (false).
  eng::Ref<eng::GameObject> checkObj;  ///< The check mark, shown exactly while `state` is on.

  /// Sets and shows the state; raises nothing (settings pages show stored values with it).
  void SetState(bool active);
  /// Flips the state, shows it and raises onToggle.
  void Toggle();

  static void Describe(eng::Fields<Checkbox>& f);
  const char* typeName() const override { return "Checkbox"; }

 private:
  void Show();
};

}  // namespace vostamar

#pragma once
// An option selector: cycles through a list of texts with its widget's left and right navigation
// (or its arrow buttons). With `delayedApply` a change waits, marked in the label and with an
// apply button shown, until the widget is applied; any state change of the widget drops it.
#include <string>
#include <vector>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "ui/vostamar_ui_element.h"

namespace eng {
class GameObject;
class Text;
class Transform;
}  // namespace eng

namespace vostamar {

class EnumSelector : public eng::Behaviour {
 public:
  /// Appended to the label while a change waits for confirmation.
  static constexpr const char* kUnpropagatedMarker = "<style=Settings Warning> *</style>";

  eng::Ref<VostamarUIElement> target;   ///< The widget of the selector.
  std::vector<std::string> options;     ///< The texts to cycle through; filled by the screen.
  int index = 0;                        ///< The shown option (0).
  bool delayedApply = false;            ///< A change waits for confirmation (false).
  eng::Ref<eng::GameObject> applyButton;  ///< Optional; shown while a change waits.
  NavigationDirection increase = NavigationDirection::Right;  ///< Steps up (Right).
  NavigationDirection decrease = NavigationDirection::Left;   ///< Steps down (Left).
  eng::Ref<eng::Text> display;          ///< Shows the option.
  eng::Ref<eng::GameObject> buttons;    ///< The arrow buttons.
  eng::Event<> onChange;    ///< A change was committed.
  eng::Event<> onIncrease;  ///< A step up.
  eng::Event<> onDecrease;  ///< A step down.

  // ---- Run-time state ----
  bool unpropagatedChanges = false;  ///< A change waits.
  int bufferIndex = 0;               ///< The committed index.

  int Index() const { return index; }

  /// One step: `increase` and `decrease` move the index with wrap-around (a selector without
  /// options does not move and raises nothing); without delayed apply the result is committed.
  void Navigate(NavigationDirection direction);
  void Increase() { Navigate(increase); }
  void Decrease() { Navigate(decrease); }
  /// Shows option `i` (wrapped) as committed, without raising onChange.
  void SetIndex(int i);
  /// Label (with the waiting marker) and apply button from the state.
  void UpdateDisplay();
  /// Commits the shown index and raises onChange.
  void ApplyChanges();
  /// Back to the committed index.
  void CancelChanges();
  /// The widget was applied: commits a waiting change.
  void PropagateDelayedChange();
  /// Any selection-state change of the widget: drops a waiting change.
  void OnLinkedVOUINavigate() { CancelChanges(); }
  /// The arrow buttons are shown while the widget is not in its Default state.
  void OnVOUIStateChange();

  static void Describe(eng::Fields<EnumSelector>& f);
  void Start() override;
  void OnDestroy() override;
  const char* typeName() const override { return "EnumSelector"; }

 private:
  int Wrapped(int i) const;
  eng::Connection applied_, stateChange_;
};

/// Shrinks both arrows of a selector to nothing when enabled; authored animation grows them.
class EnumSelectorButtonAnimation : public eng::Behaviour {
 public:
  eng::Ref<eng::Transform> decreaseB, increaseB;  ///< The two arrow transforms.

  static void Describe(eng::Fields<EnumSelectorButtonAnimation>& f);
  void OnEnable() override;
  const char* typeName() const override { return "EnumSelectorButtonAnimation"; }
};

}  // namespace vostamar

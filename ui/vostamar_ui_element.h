#pragma once
// The base of every navigable menu widget: its selection state, its four neighbour links for
// button navigation, its events, and the operations through which its frame tells it that it
// was pointed at, selected, applied, dragged or held.
#include <cstdint>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace vostamar {

class VostamarUIElement : public eng::Behaviour {
 public:
  enum class SelectionState : int32_t {
    Default = 0,              ///< Neither pointed at nor selected.
    Focussed = 1,             ///< The pointer is over it.
    Selected = 2,             ///< It holds the frame's button selection.
    FocussedAndSelected = 3,  ///< Both.
  };
  enum class NavigationDirection : int32_t { Right = 0, Left = 1, Up = 2, Down = 3 };

  SelectionState currentState = SelectionState::Default;   ///< The state shown.
  SelectionState previousState = SelectionState::Default;  ///< The state before the last change.
  /// A pointer click applies it only when it is already focussed and selected (false).
  bool needDoubleClickForApply = false;
  bool ignoreMouse = false;        ///< The pointer neither focuses nor applies it (false).
  bool autoSelectOnFocus = false;  ///< Pointing at it selects it instead of focusing it (false).
  /// The frame never selects it; applying with the pointer on it acts on it directly (false).
  bool cannotBeSelected = false;
  /// Navigation from here may land on an inactive neighbour (false).
  bool forceNavigateToDisabledElements = false;
  eng::Ref<VostamarUIElement> leftNav, rightNav, topNav, botNav;  ///< Neighbours; none.
  eng::Event<> onSelectionStateChange;  ///< After every animated state change.
  eng::Event<> onApply;                 ///< When the widget is applied.
  /// Every navigation attempt from this widget, with its direction.
  eng::Event<NavigationDirection> onEmptyNavigate;

  SelectionState CurrentState() const { return currentState; }
  SelectionState PreviousState() const { return previousState; }

  /// Whether applying starts a pointer drag.
  virtual bool dragable() const { return false; }
  /// Whether the widget is held rather than applied.
  virtual bool holdable() const { return false; }

  /// The animated state change: nothing when `state` is current; otherwise the state's look
  /// operation runs and `onSelectionStateChange` is raised.
  void SetState(SelectionState state);
  void Clear() { SetState(SelectionState::Default); }
  void Focus() { SetState(SelectionState::Focussed); }
  void Select() { SetState(SelectionState::Selected); }
  void FocusAndSelect() { SetState(SelectionState::FocussedAndSelected); }
  /// Shows a state at once: both states take it, no event.
  void HardStateSet(SelectionState selectionState);
  /// Raises `onApply`, then `OnApply()`; ignored while a scene transition runs.
  void Apply();
  /// The widget a move in `direction` reaches, or null. Inactive neighbours are jumped over
  /// along a straight line of links (a ring of inactive widgets ends where it started);
  /// `onEmptyNavigate` is raised on the widget where the walk stopped.
  VostamarUIElement* TryNavigate(NavigationDirection direction);
  /// This widget's link in a direction.
  VostamarUIElement* Link(NavigationDirection direction) const;

  virtual void OnApply() = 0;
  virtual void OnClear() = 0;
  virtual void OnSelect() = 0;
  virtual void OnFocus() = 0;
  virtual void OnFocusAndSelect() = 0;
  virtual void OnHardStateSet(SelectionState selectionState) = 0;
  /// Every frame of a pointer drag, with the pointer's screen position.
  virtual void OnDrag(glm::vec2 mousePosition) { (void)mousePosition; }
  virtual void OnDragEnd() {}
  virtual void OnDragStart() {}
  /// Every frame while a holdable widget is held.
  virtual void OnHold() {}

  static void Describe(eng::Fields<VostamarUIElement>& f);
  const char* typeName() const override { return "VostamarUIElement"; }

  /// True while the scene transition manager runs a transition.
  static bool SceneTransitionRunning();
};

using SelectionState = VostamarUIElement::SelectionState;
using NavigationDirection = VostamarUIElement::NavigationDirection;

}  // namespace vostamar

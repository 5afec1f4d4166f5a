/*
 * Keeps a menu widget's selection state and finds its neighbour for button navigation. State
 * changes go through SetState, which records the old and new state, lets the subclass show the
 * look and then notifies listeners; HardStateSet skips the notification. Apply and TryNavigate ask
 * the scene transition manager first, so a running transition blocks them.
 */
#include "ui/vostamar_ui_element.h"

#include <vector>

#include "core/scene_transition_manager.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"

namespace vostamar {

void VostamarUIElement::Describe(eng::Fields<VostamarUIElement>& f) {
  f.Field("currentState", &VostamarUIElement::currentState);
  f.Field("previousState", &VostamarUIElement::previousState);
  f.Field("needDoubleClickForApply", &VostamarUIElement::needDoubleClickForApply);
  f.Field("ignoreMouse", &VostamarUIElement::ignoreMouse);
  f.Field("autoSelectOnFocus", &VostamarUIElement::autoSelectOnFocus);
  f.Field("cannotBeSelected", &VostamarUIElement::cannotBeSelected);
  f.Field("forceNavigateToDisabledElements", &VostamarUIElement::forceNavigateToDisabledElements);
  f.Field("leftNav", &VostamarUIElement::leftNav);
  f.Field("rightNav", &VostamarUIElement::rightNav);
  f.Field("topNav", &VostamarUIElement::topNav);
  f.Field("botNav", &VostamarUIElement::botNav);
  f.Field("onSelectionStateChange", &VostamarUIElement::onSelectionStateChange);
  f.Field("onApply", &VostamarUIElement::onApply);
  f.Field("onEmptyNavigate", &VostamarUIElement::onEmptyNavigate);
  f.Method("Apply", &VostamarUIElement::Apply);
  f.Method("Clear", &VostamarUIElement::Clear);
  f.Method("Select", &VostamarUIElement::Select);
}

bool VostamarUIElement::SceneTransitionRunning() {
  SceneTransitionManager* t = SceneTransitionManager::instance.get();
  return t && t->alive() && t->sceneTransitionIsRunning;
}

void VostamarUIElement::SetState(SelectionState state) {
  if (state == currentState) return;
  // Both states are written before the hook and the event, so that listeners can compare them to
  // tell what changed.
  previousState = currentState;
  currentState = state;
  switch (state) {
    case SelectionState::Default: OnClear(); break;
    case SelectionState::Focussed: OnFocus(); break;
    case SelectionState::Selected: OnSelect(); break;
    case SelectionState::FocussedAndSelected: OnFocusAndSelect(); break;
  }
  onSelectionStateChange.Invoke();
}

void VostamarUIElement::HardStateSet(SelectionState selectionState) {
  currentState = selectionState;
  previousState = selectionState;
  OnHardStateSet(selectionState);
}

void VostamarUIElement::Apply() {
  if (SceneTransitionRunning()) return;
  onApply.Invoke();
  OnApply();
}

VostamarUIElement* VostamarUIElement::Link(NavigationDirection direction) const {
  switch (direction) {
    case NavigationDirection::Right: return rightNav.get();
    case NavigationDirection::Left: return leftNav.get();
    case NavigationDirection::Up: return topNav.get();
    case NavigationDirection::Down: return botNav.get();
  }
  return nullptr;
}

// A link to an active widget ends the walk at once; an inactive one is stepped onto and its own
// link in the same direction is tried. With A linked to inactive B and B to active C, a move from
// A returns C and raises onEmptyNavigate on B. If B has no further link, the result is null.
VostamarUIElement* VostamarUIElement::TryNavigate(NavigationDirection direction) {
  VostamarUIElement* at = this;
  // Widgets already walked over: links are authored data, and a ring of inactive widgets
  // would otherwise be walked for ever. Such a walk ends on the start widget with no target.
  std::vector<VostamarUIElement*> walked;
  while (!SceneTransitionRunning()) {
    VostamarUIElement* link = at->Link(direction);
    // The flag is read from the widget the walk stands on, so the setting of a jumped-over widget
    // counts as well.
    if (!link || link->gameObject().activeInHierarchy() || at->forceNavigateToDisabledElements) {
      at->onEmptyNavigate.Invoke(direction);
      return link;
    }
    walked.push_back(at);
    for (VostamarUIElement* seen : walked) {
      if (seen == link) {
        onEmptyNavigate.Invoke(direction);
        return nullptr;
      }
    }
    at = link;
  }
  // Reached when a transition is running; if it ran from the outset, this is the start widget
  // itself and no event was raised.
  return at;
}

}  // namespace vostamar

/*
 * Turns the mouse ray and the pressed buttons into a pointer focus, a button selection and at most
 * one apply per update. The pointer goes first, and the buttons are read if it applied nothing.
 * Both work through Select and Apply, which keep the widgets' states in step with the two cursors
 * and fire the frame's events. A manager opens and closes the frame through Activate and
 * Deactivate, and Activate rebuilds the widget list that pointer hits are checked against.
 */
#include "ui/ui_frame.h"

#include <algorithm>

#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/input/input_system.h"
#include "engine/input/player.h"
#include "engine/platform/cursor.h"
#include "ui/input/input_style_switcher.h"
#include "ui/input/key_rebinder.h"
#include "ui/ui_frame_manager.h"

namespace vostamar {

namespace {
/// Touch is the input style: the on-screen controller is in use and no system cursor shows.
bool TouchStyle() {
  return InputStyleSwitcher::inputPriority == InputStyleSwitcher::InputPriority::PrioritizeCustom;
}
}  // namespace

void UIFrame::Describe(eng::Fields<UIFrame>& f) {
  f.Field("firstSelected", &UIFrame::firstSelected);
  f.Field("storeLastSelectedElementInFrameStack", &UIFrame::storeLastSelectedElementInFrameStack);
  f.Field("freezeTime", &UIFrame::freezeTime);
  f.Field("freezePlayer", &UIFrame::freezePlayer);
  f.Field("canNotBeEscaped", &UIFrame::canNotBeEscaped);
  f.Field("onActivate", &UIFrame::onActivate);
  f.Field("onNewFocus", &UIFrame::onNewFocus);
  f.Field("onNewSelection", &UIFrame::onNewSelection);
  f.Field("onApply", &UIFrame::onApply);
  f.Field("onDeactivate", &UIFrame::onDeactivate);
  f.Method("RefetchManagedElements", &UIFrame::RefetchManagedElements);
  f.Method("Open", &UIFrame::Open);
  f.Method("OpenAsPopUp", &UIFrame::OpenAsPopUp);
}

UIFrameManager* UIFrame::frameManager() const { return frameManager_.get(); }

void UIFrame::Open() {
  UIFrameManager* manager = frameManager();
  // A frame with no manager above it, or whose Awake has not run yet, uses the global one; with
  // neither, the call does nothing.
  if (!manager) manager = UIFrameManager::instance.get();
  if (manager) manager->ChangeActiveFrame(this);
}

void UIFrame::OpenAsPopUp() {
  UIFrameManager* manager = frameManager();
  if (!manager) manager = UIFrameManager::instance.get();
  if (manager) manager->ChangeActiveFrameKeepOldVisible(this);
}

void UIFrame::Awake() {
  if (registered_) return;
  // Set before the lookup, so a second call returns at once even if the first found no manager.
  registered_ = true;
  UIFrameManager* manager = gameObject().GetComponentInParent<UIFrameManager>(true);
  if (!manager) return;
  frameManager_ = manager;
  manager->RegisterFrame(this);
}

void UIFrame::Start() { Raycaster(); }

void UIFrame::OnEnable() {
  // A press that began before the frame appeared ends as a release in this frame.
  cashCurrentFocus_ = nullptr;
  isMouseDown_ = eng::Input::GetMouseButton(0);
}

eng::GraphicRaycaster* UIFrame::Raycaster() const {
  if (!graphicRaycaster_)
    graphicRaycaster_ = gameObject().GetComponentInParent<eng::GraphicRaycaster>(true);
  return graphicRaycaster_.get();
}

bool UIFrame::IsManaged(const VostamarUIElement* e) const {
  // Destroyed widgets read as null in the list, so a null argument has to be refused before it
  // could match one of them.
  if (!e) return false;
  return std::any_of(managedElements.begin(), managedElements.end(),
                     [e](const eng::Ref<VostamarUIElement>& m) { return m.get() == e; });
}

bool UIFrame::mouseApplyPossible() const {
  VostamarUIElement* focus = currentFocus_.get();
  VostamarUIElement* selection = currentSelected_.get();
  // HandlePointer selects an autoSelectOnFocus widget without making it the focus. The focus is
  // null over such a widget, and the second half is what lets a click through.
  return (focus && !focus->ignoreMouse) ||
         (selection && selection->autoSelectOnFocus && !selection->ignoreMouse);
}

bool UIFrame::HandlesInput() const {
  // A frame without a manager skips this test and depends on the conditions below alone.
  if (frameManager_.get() && frameManager_->ActiveFrame() != this) return false;
  return interactable_ && !VostamarUIElement::SceneTransitionRunning() && !KeyRebinder::IsListening();
}

void UIFrame::Update() {
  if (!HandlesInput()) return;
  appliedThisFrame_ = false;
  HandlePointer();
  // An apply by the pointer may have closed this frame, so the buttons are left unread for the
  // rest of the update.
  if (!appliedThisFrame_) HandleButtons();
}

void UIFrame::HandlePointer() {
  eng::Player& player = eng::Input::player();
  if (!player.hasMouse()) return;
  if (!TouchStyle() && !eng::Cursor::visible()) return;

  lastFramePointerPosition_ = pointerPosition_;
  pointerPosition_ = eng::Input::mousePosition();
  // Button navigation puts the mouse to sleep. Until the pointer moves, a mouse resting on an
  // auto-select widget cannot pull the selection back.
  if (mouseSleeping_ && pointerPosition_ == lastFramePointerPosition_) return;
  mouseSleeping_ = false;

  pointerRayResults_.clear();
  filteredPointerResults_.clear();
  if (eng::GraphicRaycaster* raycaster = Raycaster(); raycaster && raycaster->isActiveAndEnabled())
    raycaster->Raycast(pointerPosition_, pointerRayResults_);
  for (const eng::RaycastResult& hit : pointerRayResults_) {
    if (!hit.gameObject || !hit.gameObject->alive()) continue;
    // The ray may hit a child of a widget, so the widget is looked for upwards from the hit
    // object.
    VostamarUIElement* widget = hit.gameObject->GetComponentInParent<VostamarUIElement>(true);
    if (widget && IsManaged(widget)) {
      filteredPointerResults_.push_back(widget);
    } else if (hit.gameObject->GetComponent<UIFramePointerBlocker>()) {
      break;
    }
  }

  VostamarUIElement* top = filteredPointerResults_.empty() ? nullptr : filteredPointerResults_[0];
  VostamarUIElement* newFocus = nullptr;
  bool needsSecondClick = false;
  if (top && !top->ignoreMouse) {
    // Read before Select changes the state: the first click on a Focussed widget selects it and
    // stops, the second finds FocussedAndSelected and applies.
    needsSecondClick =
        top->needDoubleClickForApply && top->currentState != SelectionState::FocussedAndSelected;
    if (top->autoSelectOnFocus) {
      if (currentSelected_.get() != top) Select(top);
    } else {
      newFocus = top;
    }
  }
  Focus(newFocus);

  const bool down = eng::Input::GetMouseButtonDown(0);
  const bool up = eng::Input::GetMouseButtonUp(0);
  if (down && !isMouseDown_) {
    isMouseDown_ = true;
    if (!filteredPointerResults_.empty() && mouseApplyPossible()) {
      cashCurrentFocus_ = currentFocus_;
      // A dragable widget is applied on the press, because Apply starts the drag and OnDrag runs
      // while the button is held.
      if (VostamarUIElement* focus = currentFocus_.get(); focus && focus->dragable()) {
        Select(focus);
        if (needsSecondClick) return;
        Apply();
      }
    }
  }
  if (up && isMouseDown_) {
    isMouseDown_ = false;
    VostamarUIElement* focus = currentFocus_.get();
    // A click counts when press and release have the same focus, so sliding from one focused
    // widget to another applies nothing. Two nulls match as well, which is how auto-select widgets
    // are clicked. Holdable widgets are left out, since they act through OnHold while the button
    // is down.
    if (!filteredPointerResults_.empty() && mouseApplyPossible() &&
        !(focus && focus->holdable()) && focus == cashCurrentFocus_.get()) {
      if (focus) Select(focus);
      if (needsSecondClick) return;
      Apply();
    }
  }
  if (isMouseDown_) {
    if (VostamarUIElement* drag = currentDragTarget_.get()) drag->OnDrag(pointerPosition_);
    VostamarUIElement* focus = currentFocus_.get();
    if (mouseApplyPossible() && focus && focus->holdable() && focus == cashCurrentFocus_.get())
      focus->OnHold();
  }
  if (up) {
    if (VostamarUIElement* drag = currentDragTarget_.get()) {
      // Cleared first, so CurrentDragTarget() already reads none while OnDragEnd runs.
      currentDragTarget_ = nullptr;
      drag->OnDragEnd();
    } else {
      currentDragTarget_ = nullptr;
    }
  }
}

void UIFrame::HandleButtons() {
  eng::Player& p = eng::Input::player();
  VostamarUIElement* selection = currentSelected_.get();
  // One branch runs per frame, in this order. Interact on a holdable selection comes first, so
  // holding it repeats OnHold instead of reaching the Apply further down.
  if (p.GetButton("Interact") && selection && selection->holdable()) {
    selection->OnHold();
  } else if (p.GetButtonDown("Menu Apply")) {
    Apply();
  } else if (p.GetButtonRepeating("Menu Right")) {
    ControllerOrKeyboardNavigate(NavigationDirection::Right);
  } else if (p.GetButtonRepeating("Menu Left")) {
    ControllerOrKeyboardNavigate(NavigationDirection::Left);
  } else if (p.GetButtonRepeating("Menu Up")) {
    ControllerOrKeyboardNavigate(NavigationDirection::Up);
  } else if (p.GetButtonRepeating("Menu Down")) {
    ControllerOrKeyboardNavigate(NavigationDirection::Down);
  } else if (p.GetButtonDown("Interact")) {
    Apply();
  } else if (p.GetButtonRepeating("Move Horizontal")) {
    ControllerOrKeyboardNavigate(NavigationDirection::Right);
  } else if (p.GetNegativeButtonRepeating("Move Horizontal")) {
    ControllerOrKeyboardNavigate(NavigationDirection::Left);
  } else if (p.GetButtonRepeating("Move Vertical")) {
    ControllerOrKeyboardNavigate(NavigationDirection::Up);
  } else if (p.GetNegativeButtonRepeating("Move Vertical")) {
    ControllerOrKeyboardNavigate(NavigationDirection::Down);
  }
}

void UIFrame::ControllerOrKeyboardNavigate(NavigationDirection direction) {
  VostamarUIElement* selection = currentSelected_.get();
  if (!selection) return;
  mouseSleeping_ = true;
  if (VostamarUIElement* next = selection->TryNavigate(direction)) Select(next);
}

void UIFrame::Select(VostamarUIElement* newSelection) {
  VostamarUIElement* old = currentSelected_.get();
  if (!newSelection || newSelection == old || newSelection->cannotBeSelected) return;
  lastSelected_ = old;
  currentSelected_ = newSelection;
  // Listeners already read the new CurrentSelection(), but the two widgets get their new states
  // after this call.
  onNewSelection.Invoke();
  VostamarUIElement* focus = currentFocus_.get();
  if (old) old->SetState(old == focus ? SelectionState::Focussed : SelectionState::Default);
  newSelection->SetState(newSelection == focus ? SelectionState::FocussedAndSelected
                                               : SelectionState::Selected);
}

void UIFrame::Focus(VostamarUIElement* newFocus) {
  VostamarUIElement* old = currentFocus_.get();
  if (newFocus == old) return;
  VostamarUIElement* selection = currentSelected_.get();
  if (old) old->SetState(old == selection ? SelectionState::Selected : SelectionState::Default);
  if (newFocus)
    newFocus->SetState(newFocus == selection ? SelectionState::FocussedAndSelected
                                             : SelectionState::Focussed);
  currentFocus_ = newFocus;
  // Unlike in Select, the widgets' states are already set when the listeners run.
  onNewFocus.Invoke();
}

void UIFrame::Apply() {
  if (appliedThisFrame_) return;
  // Set before a target is known, so an apply that finds none still uses up this frame's turn.
  appliedThisFrame_ = true;
  VostamarUIElement* target = nullptr;
  // Select refuses such a widget, so it is applied from the focus; otherwise a click on it would
  // apply the older selection.
  if (VostamarUIElement* focus = currentFocus_.get(); focus && focus->cannotBeSelected) {
    target = focus;
    target->Apply();
  } else {
    target = currentSelected_.get();
    if (!target) return;
    // A holdable widget does its work in OnHold. It is still recorded as the last applied one, and
    // onApply still fires.
    if (!target->holdable()) target->Apply();
  }
  // The apply may have destroyed the widget or closed the frame; the Refs read none then.
  eng::Ref<VostamarUIElement> applied = target;
  lastApplied_ = applied;
  if (VostamarUIElement* t = applied.get(); t && t->dragable()) {
    currentDragTarget_ = applied;
    t->OnDragStart();
  }
  onApply.Invoke();
}

void UIFrame::Activate(VostamarUIElement* _selected) {
  gameObject().SetActive(true);
  interactable_ = true;
  lastApplied_ = nullptr;
  currentFocus_ = nullptr;
  // With the selection cleared, reopening on the widget selected last time counts as a change, so
  // Select does not ignore it.
  currentSelected_ = nullptr;
  onActivate.Invoke();
  // Fetched after onActivate, so widgets its listeners add or remove are taken into account.
  RefetchManagedElements();
  // Has to come before Select, whose state would otherwise be reset here.
  for (const eng::Ref<VostamarUIElement>& ref : managedElements)
    if (VostamarUIElement* e = ref.get()) e->HardStateSet(SelectionState::Default);
  VostamarUIElement* selection = _selected ? _selected : firstSelected.get();
  if (selection) Select(selection);
}

void UIFrame::Deactivate(bool keepGameObjectActive) {
  interactable_ = false;
  gameObject().SetActive(keepGameObjectActive);
  for (const eng::Ref<VostamarUIElement>& ref : managedElements)
    if (VostamarUIElement* e = ref.get()) e->SetState(SelectionState::Default);
  onDeactivate.Invoke();
}

void UIFrame::RefetchManagedElements() {
  // Pointer hits on unlisted widgets are ignored, so widgets added while the frame is open need
  // this call. Button navigation does not look at the list.
  managedElements.clear();
  for (VostamarUIElement* e : gameObject().GetComponentsInChildren<VostamarUIElement>(true))
    managedElements.emplace_back(e);
}

}  // namespace vostamar

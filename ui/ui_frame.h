#pragma once
// One menu screen or pop-up. It owns the widgets below it and turns pointer and button input
// into their selection states, applies, drags and holds. It keeps two cursors: the pointer focus
// (the widget under the mouse or touch) and the button selection (moved by keyboard and pad).
// Only the frame its manager holds as the active frame reads input.
//
// Every widget the frame remembers is held as a Ref, so a widget destroyed by a screen reads as
// none instead of dangling.
#include <vector>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/event_system.h"
#include "ui/vostamar_ui_element.h"

namespace eng {
class Player;
}  // namespace eng

namespace vostamar {

class UIFrameManager;

/// A pointer hit on an object with this marker, when it is no widget of the frame, stops the
/// frame's walk over the hits: what lies behind it cannot be pointed at.
class UIFramePointerBlocker : public eng::Behaviour {
 public:
  static void Describe(eng::Fields<UIFramePointerBlocker>&) {}
  const char* typeName() const override { return "UIFramePointerBlocker"; }
};

class UIFrame : public eng::Behaviour {
 public:
  eng::Ref<VostamarUIElement> firstSelected;  ///< Selected on opening without a given selection.
  bool storeLastSelectedElementInFrameStack = true;  ///< Reopened from the stack: old selection.
  bool freezeTime = false;     ///< The game's time scale is 0 while it is open (false).
  bool freezePlayer = true;    ///< The hero is frozen while it is open (true).
  bool canNotBeEscaped = false;  ///< "Pause Menu" and "Cancel" cannot close it (false).
  eng::Event<> onActivate, onNewFocus, onNewSelection, onApply, onDeactivate;

  /// Every widget below the frame's object, inactive ones included.
  std::vector<eng::Ref<VostamarUIElement>> managedElements;

  VostamarUIElement* CurrentSelection() const { return currentSelected_.get(); }
  VostamarUIElement* CurrentFocus() const { return currentFocus_.get(); }
  VostamarUIElement* LastSelected() const { return lastSelected_.get(); }
  VostamarUIElement* LastApplied() const { return lastApplied_.get(); }
  VostamarUIElement* CurrentDragTarget() const { return currentDragTarget_.get(); }
  bool Interactable() const { return interactable_; }
  bool MouseSleeping() const { return mouseSleeping_; }
  UIFrameManager* frameManager() const;

  /// The focus is set and takes the pointer, or the selection auto-selects on focus and takes it.
  bool mouseApplyPossible() const;

  /// Moves the button selection (none is not a valid selection).
  void Select(VostamarUIElement* newSelection);
  /// Moves the pointer focus; null clears it.
  void Focus(VostamarUIElement* newFocus);
  /// Applies the focused or selected widget; at most once a frame.
  void Apply();
  /// Opens the frame, selecting `_selected` (or `firstSelected` when null).
  void Activate(VostamarUIElement* _selected);
  /// Closes the frame; its object stays shown only if `keepGameObjectActive`.
  void Deactivate(bool keepGameObjectActive);
  /// Opens this frame through its manager over the open one, which is pushed: closing this
  /// frame goes back to it. For buttons that open another screen (the pause menu's settings).
  void Open();
  /// Opens this frame through its manager as a pop-up: the open frame stays shown below it (and
  /// takes no input) until this one closes back to it.
  void OpenAsPopUp();
  /// Rebuilds `managedElements` from every widget below the frame's object.
  void RefetchManagedElements();
  /// One step of button navigation.
  void ControllerOrKeyboardNavigate(NavigationDirection direction);
  /// Whether the frame reads input this frame (active in its manager, interactable, no scene
  /// transition, no key rebinding listening).
  bool HandlesInput() const;

  static void Describe(eng::Fields<UIFrame>& f);
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void Update() override;
  const char* typeName() const override { return "UIFrame"; }

 private:
  bool IsManaged(const VostamarUIElement* e) const;
  void HandlePointer();
  void HandleButtons();
  eng::GraphicRaycaster* Raycaster() const;

  eng::Ref<UIFrameManager> frameManager_;
  eng::Ref<VostamarUIElement> currentSelected_, currentFocus_, lastSelected_, lastApplied_;
  eng::Ref<VostamarUIElement> currentDragTarget_, cashCurrentFocus_;
  mutable eng::Ref<eng::GraphicRaycaster> graphicRaycaster_;
  eng::Player* input_ = nullptr;
  glm::vec2 pointerPosition_{0}, lastFramePointerPosition_{0};
  std::vector<eng::RaycastResult> pointerRayResults_;
  std::vector<VostamarUIElement*> filteredPointerResults_;
  bool interactable_ = true;
  bool mouseSleeping_ = false;
  bool appliedThisFrame_ = false;
  bool isMouseDown_ = false;
  bool registered_ = false;
};

/// An animation a frame can play (the end-of-run screens): reset it, then run the returned
/// sequence to its end.
class IUIAnimationSequence : public eng::Behaviour {
 public:
  virtual void Reset() = 0;
  virtual eng::Coroutine PlayAnimation(UIFrame* contextFrame) = 0;
  static void Describe(eng::Fields<IUIAnimationSequence>&) {}
  const char* typeName() const override { return "IUIAnimationSequence"; }
};

}  // namespace vostamar

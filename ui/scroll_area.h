#pragma once
// A long menu list inside a mask: it follows the frame's selection, moves with the mouse wheel
// while its frame is the open one, and with a dragable scroll bar. The shown position eases
// towards the wanted one by critically damped smoothing on unscaled time.
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "ui/vostamar_ui_element.h"

namespace eng {
class Player;
class RectTransform;
}  // namespace eng

namespace vostamar {

class UIFrame;

/// The position of a list entry, for the selection-following scroll.
class ScrollElementID : public eng::Behaviour {
 public:
  int id = 0;  ///< The entry's position in its list, from 0 (0).
  static void Describe(eng::Fields<ScrollElementID>& f);
  const char* typeName() const override { return "ScrollElementID"; }
};

class ScrollArea : public eng::Behaviour {
 public:
  /// Canvas units one wheel notch moves the list (a notch is one or two rows, whatever the
  /// list's length).
  static constexpr float kWheelNotchUnits = 80;
  /// The extra room past the end, as a share of the mask's height.
  static constexpr float kEndBufferShare = 0.2f;

  eng::Ref<UIFrame> target;            ///< The frame whose list this is.
  float scrollValue = 0;               ///< Shown position: 0 top, 1 bottom (0).
  eng::Ref<eng::RectTransform> mask;     ///< The visible window.
  eng::Ref<eng::RectTransform> content;  ///< The list that moves.
  eng::Ref<eng::RectTransform> scrollBarBackground;  ///< The bar; hidden while nothing scrolls.
  eng::Ref<eng::RectTransform> scrollBarBlock;       ///< The bar's handle.
  int startToScrollAfterElement = 4;   ///< List position from which the selection scrolls (4).
  float dampTime = 0.5f;               ///< Smoothing time towards the wanted position, s (0.5).
  float endBuffer = 50;                ///< Extra room at the end, units; recomputed each frame.

  // ---- Run-time state ----
  glm::vec2 initialContentPosition{0};  ///< The content's anchored position at value 0.
  float desiredScrollValue = 0;         ///< The wanted position, 0..1.
  float scrollVelocityRef = 0;          ///< Smoothing state.
  eng::Player* input = nullptr;         ///< Player 0, taken at start.

  /// The frame's selection changed: aims at the selected entry's place in the list.
  void OnNewSelection();
  /// Jumps the list to the mouse's current height on the scroll bar (the point is not used).
  void SetValueByScreenPoint(glm::vec2 point);
  void OnDragStart() { desiredScrollValue = scrollValue; }
  void OnDrag(glm::vec2 point) { SetValueByScreenPoint(point); }
  void OnDragEnd() {}
  /// How far the content can move, units: its overhang over the mask plus the end room.
  float Scrollable() const;
  /// One frame of the area by `realDelta` seconds with `wheelNotches` of wheel input.
  void Tick(float realDelta, float wheelNotches);

  static void Describe(eng::Fields<ScrollArea>& f);
  void Start() override;
  void Update() override;
  const char* typeName() const override { return "ScrollArea"; }
};

/// The scroll bar's hit area: pressing or dragging on it moves the list to the pointer.
class VOUIScrollBar : public VostamarUIElement {
 public:
  eng::Ref<ScrollArea> target;  ///< The area it moves.
  bool focussed = false;        ///< True while it has the pointer focus.

  bool dragable() const override { return true; }
  void OnFocus() override { focussed = true; }
  void OnClear() override { focussed = false; }
  void OnDragStart() override;
  void OnDrag(glm::vec2 mousePosition) override;
  void OnApply() override {}
  void OnSelect() override {}
  void OnFocusAndSelect() override {}
  void OnDragEnd() override {}
  void OnHardStateSet(SelectionState) override {}

  static void Describe(eng::Fields<VOUIScrollBar>& f);
  const char* typeName() const override { return "VOUIScrollBar"; }
};

}  // namespace vostamar

#pragma once
// Sliders of the option pages: a value between two bounds that steps with the widget's left and
// right navigation and follows the pointer on a grid of `increments`. A slider is a plain
// component working through one navigable widget (`target`); a separate drag-area widget turns
// pointer drags into values. The plain slider puts the value under the pointer; the relative one
// (the interface scale) moves it by how far the pointer travelled since the drag began.
#include <string>

#include "engine/content/color.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "ui/vostamar_ui_element.h"

namespace eng {
class FeedbackPlayer;
class GameObject;
class Player;
class RectTransform;
class RoundedImage;
class Text;
}  // namespace eng

namespace vostamar {

/// What both sliders share: the authored fields, stepping, the pointer grid and the redraw.
class VOUISliderBase : public eng::Behaviour {
 public:
  float minValue = 0;           ///< Lowest value (0).
  float maxValue = 1;           ///< Highest value (1).
  float value = 1;              ///< Current value (1).
  /// Step of navigation and grid of pointer values (0.1); 0 or below: no step, pointer values
  /// anywhere in the range.
  float increments = 0.1f;
  int displayFPPrecision = 1;   ///< Decimals shown (1).
  eng::Ref<VostamarUIElement> target;  ///< The widget whose navigation steps the slider.
  NavigationDirection increase = NavigationDirection::Right;  ///< Adds a step (Right).
  NavigationDirection decrease = NavigationDirection::Left;   ///< Removes a step (Left).
  eng::Ref<eng::Text> display;          ///< The value label.
  eng::Ref<eng::GameObject> knob;       ///< Shown while the widget is selected or hovered.
  eng::Ref<eng::GameObject> tooltip;    ///< Optional; shown and hidden with the knob.
  eng::Ref<eng::RectTransform> backgroundRect;  ///< The track; its width is the slider's length.
  eng::Ref<eng::RectTransform> fillRect;        ///< The filled part (width = track × fraction).
  eng::Ref<eng::RoundedImage> fillImg;  ///< Recoloured during a drag.
  eng::Ref<eng::RoundedImage> knobImg;  ///< Recoloured during a drag.
  eng::Event<> onChange;    ///< The value was changed by the user.
  eng::Event<> onNavigate;  ///< Every navigation attempt on the widget.
  bool customLabelRemapping = false;  ///< Show a remapped number instead of the value (false).
  float minLabelValue = 50;    ///< Label at minValue when remapping (50).
  float maxLabelValue = 150;   ///< Label at maxValue when remapping (150).
  std::string suffix = "%";    ///< Appended to a remapped label ("%").

  // ---- Run-time state ----
  eng::Player* input = nullptr;  ///< Player 0, taken at start.

  /// One step: `increase` adds `increments`, `decrease` subtracts it, any other direction
  /// keeps the value; clamped, redrawn, and `onChange` is raised in every case.
  void Navigate(NavigationDirection direction);
  void Increase() { Navigate(increase); }
  void Decrease() { Navigate(decrease); }
  /// Knob and tooltip shown exactly while the widget is Selected or FocussedAndSelected.
  void ToggleSelectionUI();
  /// Shows or hides the knob and the tooltip.
  void ShowKnob(bool shown);
  /// Fill width and label from the value.
  void UpdateDisplay();
  /// Where the value lies in the range, 0..1 (0 when the bounds are equal).
  float Fraction() const;
  /// The label text for the current value.
  std::string LabelText() const;
  /// The value for a pointer at `x` along the track (its left edge is 0): on the grid of
  /// `increments` counted from 0, halves to the even step, then clamped to the range.
  float ValueAtTrackX(float x) const;
  /// The pointer's screen position as a distance from the track's left edge (unclamped).
  float TrackX(const glm::vec2& screen) const;
  /// The track's width (0 without one).
  float TrackWidth() const;

  static void Describe(eng::Fields<VOUISliderBase>& f);
  void Start() override;
  void OnEnable() override { ToggleSelectionUI(); }
  void OnDestroy() override;
  const char* typeName() const override { return "VOUISliderBase"; }

 protected:
  /// Sets the value from a track position, redraws and raises onChange.
  void SetValueFromTrackX(float x);

 private:
  eng::Connection navigate_, stateChange_;
};

class VOUISlider : public VOUISliderBase {
 public:
  /// Sets the value clamped to the range and redraws; raises nothing.
  void SetValue(float v);
  /// The value under the mouse's current screen position (the point given is not used: the
  /// frame hands over its own pointer position, which is the same one).
  void SetValueByScreenPoint(glm::vec2 point);

  static void Describe(eng::Fields<VOUISlider>& f);
  const char* typeName() const override { return "VOUISlider"; }
};

class VOUISliderRelative : public VOUISliderBase {
 public:
  // ---- Run-time state ----
  bool isDragging = false;            ///< Following the pointer.
  glm::vec2 dragStartScreenPos{0};    ///< The mouse's screen position at the drag's start.
  float dragStartLocalX = 0;          ///< Track position at the drag's start, 0..width.

  /// Sets the value clamped to the range and redraws; raises onChange when asked.
  void SetValue(float v, bool invokeOnChange);
  void OnBeginDrag();
  void OnEndDrag() { isDragging = false; }

  static void Describe(eng::Fields<VOUISliderRelative>& f);
  void Update() override;
  const char* typeName() const override { return "VOUISliderRelative"; }
};

/// The pointer side of a slider: a dragable widget that shows the knob while pointed at, paints
/// fill and knob while dragged and hides the knob a moment after the pointer left during a drag.
class VOUISliderDragAreaBase : public VostamarUIElement {
 public:
  /// After a drag that the pointer left, the knob stays this long (unscaled seconds).
  static constexpr float kDelayedHideSeconds = 0.35f;

  eng::Color dragColor = eng::Color::White();  ///< Fill and knob while dragged.
  eng::Ref<eng::FeedbackPlayer> onStartDrag;   ///< Played at drag start; none.
  eng::Ref<eng::FeedbackPlayer> onEndDrag;     ///< Played at drag end; none.

  // ---- Run-time state ----
  eng::Color defaultColor = eng::Color::White();  ///< The fill's colour, taken on first need.
  bool colorInitialized = false;
  bool delayedDisable = false;  ///< A hide of the knob is scheduled.
  bool inDrag = false;
  float afterDragCounter = 0;   ///< Unscaled seconds since the hide was scheduled, outside drags.

  bool dragable() const override { return true; }
  virtual VOUISliderBase* slider() const = 0;

  void OnFocus() override;
  void OnClear() override;
  void OnDragStart() override;
  void OnDragEnd() override;
  void OnApply() override {}
  void OnSelect() override {}
  void OnFocusAndSelect() override {}
  void OnHardStateSet(SelectionState) override {}

  /// One frame of the scheduled hide by `realDelta` seconds.
  void TickDelayedHide(float realDelta);

  static void Describe(eng::Fields<VOUISliderDragAreaBase>& f);
  void OnEnable() override;
  void Update() override;
  const char* typeName() const override { return "VOUISliderDragAreaBase"; }

 private:
  void TakeDefaultColor();
  void Paint(const eng::Color& c, bool knobToo);
};

class VOUISliderDragArea : public VOUISliderDragAreaBase {
 public:
  eng::Ref<VOUISlider> target;  ///< The slider it drives.

  VOUISliderBase* slider() const override { return target.get(); }
  void OnDrag(glm::vec2 mousePosition) override;

  static void Describe(eng::Fields<VOUISliderDragArea>& f);
  const char* typeName() const override { return "VOUISliderDragArea"; }
};

class VOUISliderRelativeDragArea : public VOUISliderDragAreaBase {
 public:
  eng::Ref<VOUISliderRelative> target;  ///< The slider it drives.

  VOUISliderBase* slider() const override { return target.get(); }
  void OnDragStart() override;
  void OnDragEnd() override;

  static void Describe(eng::Fields<VOUISliderRelativeDragArea>& f);
  const char* typeName() const override { return "VOUISliderRelativeDragArea"; }
};

}  // namespace vostamar

/*
 * Turns stepped navigation and pointer positions into one clamped `value`, then redraws the fill
 * and label from it. Navigation, arriving through the target widget's events, adds or removes a
 * step directly; pointer input goes from screen position to track distance to grid value. Both of
 * those paths end in `UpdateDisplay` and then `onChange`, so listeners see a slider that is
 * already redrawn. The drag areas forward the pointer to their slider and share its knob, which
 * they show, hide and recolour alongside the slider's own selection handling. The fill's normal
 * colour must be captured before the first drag paints over it.
 */
#include "ui/voui_slider.h"

#include <algorithm>
#include <cmath>
#include <charconv>

#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "engine/services/feedback/feedback_player.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace vostamar {

namespace {
/// Fixed-point text with a '.' decimal point whatever the C locale (to_chars never reads it).
std::string Fixed(float v, int decimals) {
  // Large enough for every finite float at the 9 decimals `LabelText` allows: a sign, 39 integer
  // digits, the point and 9 decimals make 50 characters.
  char buffer[64];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, double(v),
                               std::chars_format::fixed, decimals);
  if (r.ec != std::errc()) return "0";
  std::string s(buffer, r.ptr);
  // -0.0 from a value just below zero reads as 0.0.
  if (s.size() > 1 && s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos)
    s.erase(0, 1);
  return s;
}

}  // namespace

// ---- Shared slider ----------------------------------------------------------------------

void VOUISliderBase::Describe(eng::Fields<VOUISliderBase>& f) {
  f.Field("minValue", &VOUISliderBase::minValue);
  f.Field("maxValue", &VOUISliderBase::maxValue);
  f.Field("value", &VOUISliderBase::value);
  f.Field("increments", &VOUISliderBase::increments);
  f.Field("displayFPPrecision", &VOUISliderBase::displayFPPrecision);
  f.Field("target", &VOUISliderBase::target);
  f.Field("increase", &VOUISliderBase::increase);
  f.Field("decrease", &VOUISliderBase::decrease);
  f.Field("display", &VOUISliderBase::display);
  f.Field("knob", &VOUISliderBase::knob);
  f.Field("tooltip", &VOUISliderBase::tooltip);
  f.Field("backgroundRect", &VOUISliderBase::backgroundRect);
  f.Field("fillRect", &VOUISliderBase::fillRect);
  f.Field("fillImg", &VOUISliderBase::fillImg);
  f.Field("knobImg", &VOUISliderBase::knobImg);
  f.Field("onChange", &VOUISliderBase::onChange);
  f.Field("onNavigate", &VOUISliderBase::onNavigate);
  f.Field("customLabelRemapping", &VOUISliderBase::customLabelRemapping);
  f.Field("minLabelValue", &VOUISliderBase::minLabelValue);
  f.Field("maxLabelValue", &VOUISliderBase::maxLabelValue);
  f.Field("suffix", &VOUISliderBase::suffix);
  f.Method("Increase", &VOUISliderBase::Increase);
  f.Method("Decrease", &VOUISliderBase::Decrease);
  f.Method("Navigate", &VOUISliderBase::Navigate);
  f.Method("ToggleSelectionUI", &VOUISliderBase::ToggleSelectionUI);
  f.Method("UpdateDisplay", &VOUISliderBase::UpdateDisplay);
}

void VOUISliderBase::Start() {
  if (VostamarUIElement* widget = target.get()) {
    // Both connections capture `this`, so `OnDestroy` drops them before the widget can call into a
    // destroyed slider.
    navigate_ = widget->onEmptyNavigate.Connect(
        this, [this](NavigationDirection d) { Navigate(d); });
    stateChange_ = widget->onSelectionStateChange.Connect(this, [this] { ToggleSelectionUI(); });
  }
  input = &eng::Input::player();
  // A frame may have selected the widget before this slider started (a menu opened in the same
  // start phase); the knob shows that state instead of waiting for the next change.
  ToggleSelectionUI();
}

void VOUISliderBase::OnDestroy() {
  navigate_.Disconnect();
  stateChange_.Disconnect();
}

void VOUISliderBase::ShowKnob(bool shown) {
  if (eng::GameObject* k = knob.get()) k->SetActive(shown);
  if (eng::GameObject* t = tooltip.get()) t->SetActive(shown);
}

void VOUISliderBase::ToggleSelectionUI() {
  VostamarUIElement* widget = target.get();
  // Without a widget the state counts as Default, which keeps the knob and tooltip hidden.
  const SelectionState s = widget ? widget->CurrentState() : SelectionState::Default;
  ShowKnob(s == SelectionState::Selected || s == SelectionState::FocussedAndSelected);
}

void VOUISliderBase::Navigate(NavigationDirection direction) {
  onNavigate.Invoke();
  // A negative step counts as 0, so it cannot reverse the two directions.
  const float step = increments > 0 ? increments : 0;
  if (direction == increase) {
    value += step;
  } else if (direction == decrease) {
    value -= step;
  }
  // The bounds are ordered first because std::clamp needs low <= high; a slider authored with
  // minValue above maxValue still works. The result is not snapped to the pointer grid: 0.25 with
  // a step of 0.1 becomes 0.35.
  value = std::clamp(value, std::min(minValue, maxValue), std::max(minValue, maxValue));
  UpdateDisplay();
  onChange.Invoke();
}

float VOUISliderBase::Fraction() const {
  return eng::InverseLerp(minValue, maxValue, value);
}

std::string VOUISliderBase::LabelText() const {
  const int decimals = std::clamp(displayFPPrecision, 0, 9);
  if (customLabelRemapping) {
    // With a range of 0.5 to 1.5 and labels 50 to 150, the value 1.0 has fraction 0.5, giving 50 +
    // 100 * 0.5 = 100, shown as "100.0%" at one decimal.
    const float label = minLabelValue + (maxLabelValue - minLabelValue) * Fraction();
    return Fixed(label, decimals) + suffix;
  }
  return Fixed(value, decimals);
}

void VOUISliderBase::UpdateDisplay() {
  const float f = Fraction();
  if (eng::RectTransform* fill = fillRect.get())
    fill->SetSizeWithCurrentAnchors(eng::RectTransform::Axis::Horizontal, TrackWidth() * f);
  if (eng::Text* label = display.get()) label->SetText(LabelText());
}

float VOUISliderBase::TrackWidth() const {
  const eng::RectTransform* track = backgroundRect.get();
  return track ? track->width() : 0;
}

float VOUISliderBase::TrackX(const glm::vec2& screen) const {
  const eng::RectTransform* track = backgroundRect.get();
  if (!track) return 0;
  glm::vec2 local{0};
  // A failed conversion yields 0, the same as a pointer on the left edge, so callers cannot tell
  // the two apart.
  if (!track->ScreenPointToLocalPoint(screen, eng::Canvas::EventCameraOf(*track), local)) return 0;
  // Measured from the track's left edge, which is its local origin when the pivot sits there.
  return local.x - track->rect().x;
}

float VOUISliderBase::ValueAtTrackX(float x) const {
  const float width = TrackWidth();
  x = std::clamp(x, 0.0f, std::max(width, 0.0f));
  const float t = width > 0 ? x / width : 0;
  const double raw = double(minValue) + double(t) * (double(maxValue) - double(minValue));
  double snapped = raw;
  // nearbyint rounds halves to the even step under the default rounding mode.
  if (increments > 0) snapped = double(increments) * std::nearbyint(raw / double(increments));
  // The grid is counted from 0, so a range that is no multiple of the step can snap past an end.
  const double lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  // With a range of 0 to 1 and a step of 0.6, the right end rounds to 2 steps, or 1.2, and is
  // brought back to 1.
  return float(std::clamp(snapped, lo, hi));
}

void VOUISliderBase::SetValueFromTrackX(float x) {
  value = ValueAtTrackX(x);
  UpdateDisplay();
  onChange.Invoke();
}

// ---- Plain slider -----------------------------------------------------------------------

void VOUISlider::Describe(eng::Fields<VOUISlider>& f) {
  f.Base<VOUISliderBase>();
  f.Method("SetValue", &VOUISlider::SetValue);
}

void VOUISlider::SetValue(float v) {
  // No event follows, so an `onChange` listener may call this without triggering itself again.
  value = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
  UpdateDisplay();
}

void VOUISlider::SetValueByScreenPoint(glm::vec2 point) {
  (void)point;
  SetValueFromTrackX(TrackX(eng::Input::mousePosition()));
}

// ---- Relative slider --------------------------------------------------------------------

void VOUISliderRelative::Describe(eng::Fields<VOUISliderRelative>& f) {
  f.Base<VOUISliderBase>();
}

void VOUISliderRelative::SetValue(float v, bool invokeOnChange) {
  value = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
  UpdateDisplay();
  if (invokeOnChange) onChange.Invoke();
}

void VOUISliderRelative::OnBeginDrag() {
  isDragging = true;
  dragStartScreenPos = eng::Input::mousePosition();
  // The start position is measured once, so a track that moves or rescales during the drag does
  // not shift it. A press beyond either end starts from that end.
  dragStartLocalX =
      std::clamp(TrackX(dragStartScreenPos), 0.0f, std::max(TrackWidth(), 0.0f));
}

void VOUISliderRelative::Update() {
  if (!isDragging) return;
  const float dx = eng::Input::mousePosition().x - dragStartScreenPos.x;
  // Screen travel is added one to one to the track position: a start at 80 and 30 pixels to the
  // right give 110. This runs every frame of the drag, so `onChange` is raised even while the
  // pointer rests.
  SetValueFromTrackX(std::clamp(dragStartLocalX + dx, 0.0f, std::max(TrackWidth(), 0.0f)));
}

// ---- Drag areas -------------------------------------------------------------------------

void VOUISliderDragAreaBase::Describe(eng::Fields<VOUISliderDragAreaBase>& f) {
  f.Base<VostamarUIElement>();
  f.Field("dragColor", &VOUISliderDragAreaBase::dragColor);
  f.Field("onStartDrag", &VOUISliderDragAreaBase::onStartDrag);
  f.Field("onEndDrag", &VOUISliderDragAreaBase::onEndDrag);
}

void VOUISliderDragAreaBase::TakeDefaultColor() {
  // Captured only once, since a later read could pick up the drag colour. When there is no fill
  // yet, the flag stays false and the next call tries again.
  if (colorInitialized) return;
  VOUISliderBase* s = slider();
  eng::RoundedImage* fill = s ? s->fillImg.get() : nullptr;
  if (!fill) return;
  defaultColor = fill->color;
  colorInitialized = true;
}

void VOUISliderDragAreaBase::Paint(const eng::Color& c, bool knobToo) {
  VOUISliderBase* s = slider();
  if (!s) return;
  if (eng::RoundedImage* fill = s->fillImg.get()) fill->SetColor(c);
  if (!knobToo) return;
  if (eng::RoundedImage* k = s->knobImg.get()) k->SetColor(c);
}

void VOUISliderDragAreaBase::OnFocus() {
  // Cancels a pending hide, so a pointer that returns within the delay keeps the knob.
  delayedDisable = false;
  if (VOUISliderBase* s = slider()) s->ShowKnob(true);
}

void VOUISliderDragAreaBase::OnClear() {
  // Leaving the area mid-drag must not hide the knob under the user's hand, so the hide is only
  // scheduled here.
  if (inDrag) {
    delayedDisable = true;
    afterDragCounter = 0;
  } else if (VOUISliderBase* s = slider()) {
    s->ShowKnob(false);
  }
}

void VOUISliderDragAreaBase::TickDelayedHide(float realDelta) {
  // Time counts only after the drag has ended, however long ago the pointer left. With frames of
  // 0.1 seconds the knob hides on the fourth, at 0.4, the first total above 0.35.
  if (!delayedDisable || inDrag) return;
  afterDragCounter += realDelta;
  if (afterDragCounter <= kDelayedHideSeconds) return;
  if (VOUISliderBase* s = slider()) s->ShowKnob(false);
  delayedDisable = false;
}

// Unscaled time lets the hide finish even when the game's time scale is 0.
void VOUISliderDragAreaBase::Update() { TickDelayedHide(eng::Time::unscaledDeltaTime()); }

void VOUISliderDragAreaBase::OnDragStart() {
  inDrag = true;
  if (eng::FeedbackPlayer* fx = onStartDrag.get()) fx->Play();
  // Must come before `Paint`, or the drag colour would be stored as the default.
  TakeDefaultColor();
  Paint(dragColor, true);
}

void VOUISliderDragAreaBase::OnDragEnd() {
  if (eng::FeedbackPlayer* fx = onEndDrag.get()) fx->Play();
  // The knob also receives the fill's stored colour; no separate knob colour is kept.
  Paint(defaultColor, true);
  inDrag = false;
}

void VOUISliderDragAreaBase::OnEnable() {
  TakeDefaultColor();
  if (colorInitialized) Paint(defaultColor, false);
  // Clears a drag that was cut short by disabling the widget; otherwise `OnClear` and the hide
  // timer would keep waiting for its end.
  inDrag = false;
}

void VOUISliderDragArea::Describe(eng::Fields<VOUISliderDragArea>& f) {
  f.Base<VOUISliderDragAreaBase>();
  f.Field("target", &VOUISliderDragArea::target);
}

void VOUISliderDragArea::OnDrag(glm::vec2 mousePosition) {
  if (VOUISlider* s = target.get()) s->SetValueByScreenPoint(mousePosition);
}

void VOUISliderRelativeDragArea::Describe(eng::Fields<VOUISliderRelativeDragArea>& f) {
  f.Base<VOUISliderDragAreaBase>();
  f.Field("target", &VOUISliderRelativeDragArea::target);
}

void VOUISliderRelativeDragArea::OnDragStart() {
  VOUISliderDragAreaBase::OnDragStart();
  // Only the start is passed on; the slider then follows the mouse in its own `Update`, so this
  // area needs no `OnDrag`.
  if (VOUISliderRelative* s = target.get()) s->OnBeginDrag();
}

void VOUISliderRelativeDragArea::OnDragEnd() {
  VOUISliderDragAreaBase::OnDragEnd();
  // Schedules the hide after every drag, even if the pointer never left the area; a new `OnFocus`
  // cancels it.
  delayedDisable = true;
  afterDragCounter = 0;
  if (VOUISliderRelative* s = target.get()) s->OnEndDrag();
}

}  // namespace vostamar

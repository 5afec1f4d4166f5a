#pragma once
// The shared look mechanism of most visible widgets: one authored style per selection state and,
// on every state change, an animation from the style of the state being left to the style of the
// state being entered, over unscaled frame time, so looks keep moving while a menu froze time.
#include <optional>

#include "engine/content/animation_curve.h"
#include "engine/content/fields.h"
#include "engine/core/time.h"
#include "ui/vostamar_ui_element.h"

namespace vostamar {

/// `Style` must have `animationCurve` and `animationDuration`.
template <class StyleT>
class SelectionLookElement : public VostamarUIElement {
 public:
  using Style = StyleT;
  struct Animation {
    VostamarUIElement* target = nullptr;
    const Style* startStyle = nullptr;
    const Style* endStyle = nullptr;
    float clock = 0;  ///< Seconds since the animation started.
  };

  Style defaultStyle;                   ///< Look of Default, built from the widget on first need.
  bool defaultStyleInitialized = false;
  eng::AnimationCurve defaultAnimationCurve = eng::AnimationCurve::EaseInOut(0, 0, 1, 1);
  float defaultAnimationTime = 0.3f;    ///< Duration given to the built default style (0.3 s).
  Style focussedStyle, selectedStyle, focussedAndSelectedStyle;
  std::optional<Animation> currentAnimation;  ///< The running look animation; none.

  /// The style of a state (Default and any other value: the default style, built first).
  const Style& GetStyle(SelectionState state) {
    if (!defaultStyleInitialized) InitializeDefaultStyle();
    switch (state) {
      case SelectionState::Focussed: return focussedStyle;
      case SelectionState::Selected: return selectedStyle;
      case SelectionState::FocussedAndSelected: return focussedAndSelectedStyle;
      default: return defaultStyle;
    }
  }
  /// Puts a style on the widget at once.
  virtual void ApplyStyle(const Style& style) = 0;
  /// Builds `defaultStyle` from the widget's look as authored and sets the flag.
  virtual void InitializeDefaultStyle() = 0;

  void OnApply() override {}
  void OnClear() override { StartAnimation(SelectionState::Default); }
  void OnSelect() override { StartAnimation(SelectionState::Selected); }
  void OnFocus() override { StartAnimation(SelectionState::Focussed); }
  void OnFocusAndSelect() override { StartAnimation(SelectionState::FocussedAndSelected); }
  void OnHardStateSet(SelectionState state) override {
    currentAnimation.reset();
    ApplyStyle(GetStyle(state));
  }

  /// One step of the running animation by `realDelta` seconds.
  void TickAnimation(float realDelta) {
    if (!currentAnimation) return;
    Animation& a = *currentAnimation;
    a.clock += realDelta;
    const float duration = a.endStyle->animationDuration;
    float t = duration > 0 ? a.clock / duration : 0;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    if (duration <= 0) t = 1;
    const float v = a.endStyle->animationCurve.Evaluate(t);
    if (t >= 1) {
      const Style* end = a.endStyle;
      currentAnimation.reset();
      ApplyStyle(*end);
      return;
    }
    Interpolate(*a.startStyle, *a.endStyle, v);
  }
  void Update() override { TickAnimation(eng::Time::unscaledDeltaTime()); }

  static void Describe(eng::Fields<SelectionLookElement>& f) {
    f.template Base<VostamarUIElement>();
    f.Field("defaultStyle", &SelectionLookElement::defaultStyle);
    f.Field("defaultStyleInitialized", &SelectionLookElement::defaultStyleInitialized);
    f.Field("defaultAnimationCurve", &SelectionLookElement::defaultAnimationCurve);
    f.Field("defaultAnimationTime", &SelectionLookElement::defaultAnimationTime);
    f.Field("focussedStyle", &SelectionLookElement::focussedStyle);
    f.Field("selectedStyle", &SelectionLookElement::selectedStyle);
    f.Field("focussedAndSelectedStyle", &SelectionLookElement::focussedAndSelectedStyle);
  }

 protected:
  /// The look at curve value `v` between two styles (colours clamp v to 0..1, sizes do not).
  virtual void Interpolate(const Style& from, const Style& to, float v) = 0;
  /// What switches at once when an animation towards `end` starts.
  virtual void SwitchAtOnce(const Style& end) { (void)end; }
  /// The style an animation into `state` ends in.
  virtual const Style& EndStyleFor(SelectionState state) { return GetStyle(state); }

  static float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

 private:
  void StartAnimation(SelectionState entered) {
    const Style& start = GetStyle(previousState);
    const Style& end = EndStyleFor(entered);
    ApplyStyle(start);
    SwitchAtOnce(end);
    currentAnimation = Animation{this, &start, &end, 0};
  }
};

}  // namespace vostamar

#pragma once
// The plain widget kinds menus are built from: text buttons, image buttons, a button that acts
// while it is held, and invisible widgets that only catch the pointer or the selection for
// another control. What a button does is bound to its `onApply` event by the screen.
#include <memory>
#include <string>
#include <vector>

#include "engine/content/animation_curve.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "ui/selection_look.h"

namespace eng {
class FontAsset;
class GameObject;
class Image;
class Localize;
class RoundedImage;
class Sprite;
class Text;
}  // namespace eng

namespace vostamar {

class Checkbox;
class UIFrame;

struct VOUITextButtonStyle {
  eng::Color color = eng::Color::White();
  float fontSize = 30;
  std::string prefix;  ///< None: empty.
  std::string suffix;
  std::shared_ptr<eng::FontAsset> font;
  eng::AnimationCurve animationCurve = eng::AnimationCurve::EaseInOut(0, 0, 1, 1);
  float animationDuration = 0.5f;
  static void Describe(eng::Fields<VOUITextButtonStyle>& f);
};

class VOUITextButton : public SelectionLookElement<VOUITextButtonStyle> {
 public:
  Style overrideStyle;              ///< The look of every state while applyOverrideStyle is set.
  bool ignorePreAndSuffix = false;  ///< The button never writes its label text (false).
  bool applyOverrideStyle = false;  ///< Set by screens to mark a button (the open tab).
  eng::Ref<eng::Text> targetText;   ///< The label the styles drive; its own, found on first need.
  std::string originalString;       ///< The text between a style's prefix and suffix.
  eng::Ref<eng::Localize> locComponent;  ///< The localisation beside the label; found at start.

  /// Stores a new caption and shows it at once with the current state's affixes.
  void SetOriginalString(std::string original);
  /// Refreshes originalString from the localised term (or the label's own text without one);
  /// the label is rewritten at the next style application.
  void UpdateOriginalStringLocalized();
  /// Plays the Selected look without changing the state.
  void ForceSelect();
  /// Clears applyOverrideStyle and plays the Default look without changing the state.
  void ForceClear();

  void ApplyStyle(const Style& style) override;
  void InitializeDefaultStyle() override;
  static void Describe(eng::Fields<VOUITextButton>& f);
  void Start() override;
  void OnDestroy() override { localized_.Disconnect(); }
  const char* typeName() const override { return "VOUITextButton"; }

 protected:
  void Interpolate(const Style& from, const Style& to, float v) override;
  void SwitchAtOnce(const Style& end) override;
  const Style& EndStyleFor(SelectionState state) override;

 private:
  eng::Text* Label();
  std::string Affixed(const Style& style) const;
  eng::Connection localized_;
};

struct VOUIImageButtonStyle {
  eng::Color color = eng::Color::White();
  std::shared_ptr<eng::Sprite> sprite;
  float scale = 1;
  eng::AnimationCurve animationCurve = eng::AnimationCurve::EaseInOut(0, 0, 1, 1);
  float animationDuration = 0.5f;
  static void Describe(eng::Fields<VOUIImageButtonStyle>& f);
};

class VOUIImageButton : public SelectionLookElement<VOUIImageButtonStyle> {
 public:
  Style overrideStyle;
  bool applyOverrideStyle = false;
  eng::Ref<eng::Image> targetImage;  ///< Its own image, found on first need.

  void ApplyStyle(const Style& style) override;
  void InitializeDefaultStyle() override;
  static void Describe(eng::Fields<VOUIImageButton>& f);
  const char* typeName() const override { return "VOUIImageButton"; }

 protected:
  void Interpolate(const Style& from, const Style& to, float v) override;
  void SwitchAtOnce(const Style& end) override;
  const Style& EndStyleFor(SelectionState state) override;

 private:
  eng::Image* TargetImage();
};

struct VOUIHoldableButtonStyle {
  float scale = 1;
  eng::Color outlineColor = eng::Color::White();
  eng::AnimationCurve animationCurve = eng::AnimationCurve::EaseInOut(0, 0, 1, 1);
  float animationDuration = 0.5f;
  static void Describe(eng::Fields<VOUIHoldableButtonStyle>& f);
};

/// Acts while it is held (the frame calls OnHold every frame of the hold); never applied.
class VOUIHoldableButton : public SelectionLookElement<VOUIHoldableButtonStyle> {
 public:
  eng::Event<> onHold;
  eng::Ref<eng::RoundedImage> backgroundImg;

  bool holdable() const override { return true; }
  void OnHold() override { onHold.Invoke(); }
  /// The default style's outline colour (built first), or white without a background.
  eng::Color GetDefaultOutlineColor();

  void ApplyStyle(const Style& style) override;
  void InitializeDefaultStyle() override;
  static void Describe(eng::Fields<VOUIHoldableButton>& f);
  const char* typeName() const override { return "VOUIHoldableButton"; }

 protected:
  void Interpolate(const Style& from, const Style& to, float v) override;
};

/// A widget that shows nothing and does nothing: in front of others it takes the pointer.
class VOUIBlockInputElement : public VostamarUIElement {
 public:
  void OnApply() override {}
  void OnClear() override {}
  void OnSelect() override {}
  void OnFocus() override {}
  void OnFocusAndSelect() override {}
  void OnHardStateSet(SelectionState) override {}
  static void Describe(eng::Fields<VOUIBlockInputElement>& f);
  const char* typeName() const override { return "VOUIBlockInputElement"; }
};

class VOUIFocusCatcher : public VOUIBlockInputElement {
 public:
  static void Describe(eng::Fields<VOUIFocusCatcher>& f);
  const char* typeName() const override { return "VOUIFocusCatcher"; }
};

/// A second hit area for another widget: states and applies go to the target.
class VOUIBlockoutElement : public VostamarUIElement {
 public:
  eng::Ref<VostamarUIElement> target;

  void OnEnable() override;
  void OnApply() override;
  void OnClear() override;
  void OnSelect() override;
  void OnFocus() override;
  void OnFocusAndSelect() override;
  void OnHardStateSet(SelectionState state) override;
  static void Describe(eng::Fields<VOUIBlockoutElement>& f);
  const char* typeName() const override { return "VOUIBlockoutElement"; }
};

/// The hit area of a checkbox: applying toggles it; highlighted while pointed at or selected.
class VOUICheckboxMouseCatcher : public VostamarUIElement {
 public:
  eng::Ref<Checkbox> target;                    ///< The checkbox it toggles.
  eng::Ref<eng::RoundedImage> targetGraphic;    ///< Painted in the two colours.
  eng::Color defaultColor = eng::Color::White();    ///< While neither pointed at nor selected.
  eng::Color highlightColor = eng::Color::White();  ///< While pointed at, selected or applied.

  void OnApply() override;
  void OnClear() override { Paint(defaultColor); }
  void OnSelect() override { Paint(highlightColor); }
  void OnFocus() override { Paint(highlightColor); }
  void OnFocusAndSelect() override { Paint(highlightColor); }
  void OnHardStateSet(SelectionState) override {}
  static void Describe(eng::Fields<VOUICheckboxMouseCatcher>& f);
  const char* typeName() const override { return "VOUICheckboxMouseCatcher"; }

 private:
  void Paint(const eng::Color& c);
};

/// The arrows of an option selector: highlighted while pointed at, selected or applied.
class VOUIEnumSelectorButton : public VostamarUIElement {
 public:
  eng::Ref<eng::RoundedImage> targetGraphic;
  eng::Color defaultColor = eng::Color::White();
  eng::Color highlightColor = eng::Color::White();

  void OnApply() override { Paint(highlightColor); }
  void OnClear() override { Paint(defaultColor); }
  void OnSelect() override { Paint(highlightColor); }
  void OnFocus() override { Paint(highlightColor); }
  void OnFocusAndSelect() override { Paint(highlightColor); }
  void OnHardStateSet(SelectionState) override {}
  static void Describe(eng::Fields<VOUIEnumSelectorButton>& f);
  const char* typeName() const override { return "VOUIEnumSelectorButton"; }

 private:
  void Paint(const eng::Color& c);
};

/// Shows an option selector's arrow buttons while the pointer is on the selector (or on one of
/// the whitelisted widgets), and hides them when the frame's focus moves elsewhere.
class VOUIEnumMouseCatcher : public VostamarUIElement {
 public:
  std::vector<eng::Ref<VostamarUIElement>> focusWhitelist;
  eng::Ref<eng::GameObject> buttons;
  eng::Ref<UIFrame> targetFrame;  ///< The frame above it, found at start.

  bool listening() const { return frameFocus_.connected(); }

  void Start() override;
  void OnDestroy() override { frameFocus_.Disconnect(); }
  void OnApply() override {}
  void OnClear() override {}
  void OnSelect() override {}
  void OnFocus() override;
  void OnFocusAndSelect() override { OnFocus(); }
  void OnHardStateSet(SelectionState) override {}
  static void Describe(eng::Fields<VOUIEnumMouseCatcher>& f);
  const char* typeName() const override { return "VOUIEnumMouseCatcher"; }

 private:
  void OnFrameFocusChanged();
  eng::Connection frameFocus_;
};

}  // namespace vostamar

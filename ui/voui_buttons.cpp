/*
 * Draws the looks of the menu buttons and passes input from covering widgets to the ones behind
 * them. A styled button captures its initial look as the default style, and this has to precede
 * the first styling, or a highlighted look would become the default. ApplyStyle then sets a whole
 * style, Interpolate blends the parts that can be blended, and SwitchAtOnce, on text and image
 * buttons, sets those that cannot. The catchers instead forward operations to a target, paint a
 * graphic, or show a group of buttons until the frame's focus moves elsewhere.
 */
#include "ui/voui_buttons.h"

#include <algorithm>

#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/localize.h"
#include "ui/checkbox.h"
#include "ui/ui_frame.h"

namespace vostamar {

namespace {
// Does not clamp v, so a value above 1 overshoots the end: from 20 to 24 at v = 1.1 gives 24.4.
// The colour blends below clamp v instead.
float Mix(float a, float b, float v) { return a + (b - a) * v; }
}  // namespace

// ---- Text button -------------------------------------------------------------------------

void VOUITextButtonStyle::Describe(eng::Fields<VOUITextButtonStyle>& f) {
  f.Field("color", &VOUITextButtonStyle::color);
  f.Field("fontSize", &VOUITextButtonStyle::fontSize);
  f.Field("prefix", &VOUITextButtonStyle::prefix);
  f.Field("suffix", &VOUITextButtonStyle::suffix);
  f.Field("font", &VOUITextButtonStyle::font);
  f.Field("animationCurve", &VOUITextButtonStyle::animationCurve);
  f.Field("animationDuration", &VOUITextButtonStyle::animationDuration);
}

void VOUITextButton::Describe(eng::Fields<VOUITextButton>& f) {
  f.Base<SelectionLookElement<VOUITextButtonStyle>>();
  f.Field("overrideStyle", &VOUITextButton::overrideStyle);
  f.Field("ignorePreAndSuffix", &VOUITextButton::ignorePreAndSuffix);
  f.Field("applyOverrideStyle", &VOUITextButton::applyOverrideStyle);
  f.Field("targetText", &VOUITextButton::targetText);
  f.Field("originalString", &VOUITextButton::originalString);
  f.Method("ForceSelect", &VOUITextButton::ForceSelect);
  f.Method("ForceClear", &VOUITextButton::ForceClear);
}

// Looks on the button's own object first and among its children second, then keeps the result in
// targetText. A label that is already set is never replaced, and callers must expect null when
// there is none.
eng::Text* VOUITextButton::Label() {
  if (!targetText) {
    eng::Text* t = gameObject().GetComponent<eng::Text>();
    if (!t) t = gameObject().GetComponentInChildren<eng::Text>(true);
    targetText = t;
  }
  return targetText.get();
}

// Finds the Localize on the button or, failing that, on its label, and follows its language
// changes. A change refreshes only originalString; the label's text is written by the styling
// methods.
void VOUITextButton::Start() {
  if (!locComponent) {
    eng::Localize* loc = gameObject().GetComponent<eng::Localize>();
    if (!loc) {
      if (eng::Text* label = Label()) loc = label->gameObject().GetComponent<eng::Localize>();
    }
    locComponent = loc;
  }
  // Scoped: the subscription ends with the button, whichever of the two goes first.
  if (eng::Localize* loc = locComponent.get())
    localized_ = loc->onLocalize.Connect(this, [this] { UpdateOriginalStringLocalized(); });
}

void VOUITextButton::UpdateOriginalStringLocalized() {
  // The label's own Localize counts too, also before Start: a button first styled while its
  // object is still hidden must not keep the untranslated (empty) caption.
  if (!locComponent) locComponent = gameObject().GetComponent<eng::Localize>();
  if (!locComponent)
    if (eng::Text* label = Label()) locComponent = label->gameObject().GetComponent<eng::Localize>();
  // A Localize with a term supplies the caption. Otherwise the label's present text is taken,
  // which must still be free of a prefix and suffix, or they would become part of the caption.
  if (eng::Localize* loc = locComponent.get(); loc && !loc->term.empty()) {
    originalString = loc->translation();
  } else if (eng::Text* label = Label()) {
    originalString = label->text;
  }
}

// Copies the label's present look, so it must run before any style has been applied to the label.
// Without a label the colour, size and font keep the values they had, and the style still counts
// as initialized.
void VOUITextButton::InitializeDefaultStyle() {
  if (eng::Text* label = Label()) {
    defaultStyle.color = label->color;
    defaultStyle.fontSize = label->fontSize;
    defaultStyle.font = label->font;
  }
  // The default look shows the bare caption; prefixes and suffixes come from the other styles.
  defaultStyle.prefix.clear();
  defaultStyle.suffix.clear();
  defaultStyle.animationCurve = defaultAnimationCurve;
  defaultStyle.animationDuration = defaultAnimationTime;
  defaultStyleInitialized = true;
  UpdateOriginalStringLocalized();
}

std::string VOUITextButton::Affixed(const Style& style) const {
  return style.prefix + originalString + style.suffix;
}

void VOUITextButton::ApplyStyle(const Style& style) {
  eng::Text* label = Label();
  if (!label) return;
  label->SetColor(style.color);
  label->SetFontSize(style.fontSize);
  label->SetFont(style.font);
  // The text is rebuilt from originalString and not from the label, so repeated styling cannot
  // pile up affixes: a prefix "> " on "Play" gives "> Play" every time.
  if (!ignorePreAndSuffix) label->SetText(Affixed(style));
}

void VOUITextButton::Interpolate(const Style& from, const Style& to, float v) {
  eng::Text* label = Label();
  if (!label) return;
  label->SetColor(eng::Lerp(from.color, to.color, Clamp01(v)));
  label->SetFontSize(Mix(from.fontSize, to.fontSize, v));
}

// A font or a text has no halfway value, so both change in one step while Interpolate handles
// colour and size.
void VOUITextButton::SwitchAtOnce(const Style& end) {
  eng::Text* label = Label();
  if (!label) return;
  label->SetFont(end.font);
  if (!ignorePreAndSuffix) label->SetText(Affixed(end));
}

// While applyOverrideStyle is set, the override wins in every selection state; ForceClear ends
// that.
const VOUITextButton::Style& VOUITextButton::EndStyleFor(SelectionState state) {
  return applyOverrideStyle ? overrideStyle : GetStyle(state);
}

void VOUITextButton::SetOriginalString(std::string original) {
  // The defaults come first because capturing them ends by reading originalString from the
  // translation or the label, which would otherwise overwrite the new caption.
  if (!defaultStyleInitialized) InitializeDefaultStyle();
  originalString = std::move(original);
  // With ignorePreAndSuffix set, ApplyStyle leaves the text alone, so this write is what puts the
  // new caption on the label. Setting the current state again afterwards lets the styling add its
  // affixes.
  if (eng::Text* label = Label()) label->SetText(originalString);
  OnHardStateSet(currentState);
}

// Calls the look operation directly instead of going through SetState, so it also runs when the
// widget already counts as selected.
void VOUITextButton::ForceSelect() { OnSelect(); }

void VOUITextButton::ForceClear() {
  // The override is dropped before OnClear, so that EndStyleFor answers with the style of the
  // state again.
  applyOverrideStyle = false;
  OnClear();
}

// ---- Image button ------------------------------------------------------------------------

void VOUIImageButtonStyle::Describe(eng::Fields<VOUIImageButtonStyle>& f) {
  f.Field("color", &VOUIImageButtonStyle::color);
  f.Field("sprite", &VOUIImageButtonStyle::sprite);
  f.Field("scale", &VOUIImageButtonStyle::scale);
  f.Field("animationCurve", &VOUIImageButtonStyle::animationCurve);
  f.Field("animationDuration", &VOUIImageButtonStyle::animationDuration);
}

void VOUIImageButton::Describe(eng::Fields<VOUIImageButton>& f) {
  f.Base<SelectionLookElement<VOUIImageButtonStyle>>();
  f.Field("overrideStyle", &VOUIImageButton::overrideStyle);
  f.Field("applyOverrideStyle", &VOUIImageButton::applyOverrideStyle);
  f.Field("targetImage", &VOUIImageButton::targetImage);
}

eng::Image* VOUIImageButton::TargetImage() {
  if (!targetImage) targetImage = gameObject().GetComponent<eng::Image>();
  return targetImage.get();
}

// Like the text button's capture, this must see the image before any styling. Only the local x
// scale is kept and later written to all axes, so an image with unequal axis scales would become
// uniform.
void VOUIImageButton::InitializeDefaultStyle() {
  if (eng::Image* image = TargetImage()) {
    defaultStyle.color = image->color;
    defaultStyle.sprite = image->sprite;
    defaultStyle.scale = image->transform().localScale().x;
  }
  defaultStyle.animationCurve = defaultAnimationCurve;
  defaultStyle.animationDuration = defaultAnimationTime;
  defaultStyleInitialized = true;
}

void VOUIImageButton::ApplyStyle(const Style& style) {
  eng::Image* image = TargetImage();
  if (!image) return;
  image->SetColor(style.color);
  image->SetSprite(style.sprite);
  image->transform().SetLocalScale(glm::vec3(style.scale));
}

// Colour stays between the two styles even if v leaves 0 to 1, while the scale may overshoot: from
// 1 to 1.2 at v = 1.1 it reaches 1.22.
void VOUIImageButton::Interpolate(const Style& from, const Style& to, float v) {
  eng::Image* image = TargetImage();
  if (!image) return;
  image->SetColor(eng::Lerp(from.color, to.color, Clamp01(v)));
  image->transform().SetLocalScale(glm::vec3(Mix(from.scale, to.scale, v)));
}

// A sprite cannot be blended, so it changes whole, apart from the gradual colour and scale.
void VOUIImageButton::SwitchAtOnce(const Style& end) {
  if (eng::Image* image = TargetImage()) image->SetSprite(end.sprite);
}

const VOUIImageButton::Style& VOUIImageButton::EndStyleFor(SelectionState state) {
  return applyOverrideStyle ? overrideStyle : GetStyle(state);
}

// ---- Holdable button ---------------------------------------------------------------------

void VOUIHoldableButtonStyle::Describe(eng::Fields<VOUIHoldableButtonStyle>& f) {
  f.Field("scale", &VOUIHoldableButtonStyle::scale);
  f.Field("outlineColor", &VOUIHoldableButtonStyle::outlineColor);
  f.Field("animationCurve", &VOUIHoldableButtonStyle::animationCurve);
  f.Field("animationDuration", &VOUIHoldableButtonStyle::animationDuration);
}

void VOUIHoldableButton::Describe(eng::Fields<VOUIHoldableButton>& f) {
  f.Base<SelectionLookElement<VOUIHoldableButtonStyle>>();
  f.Field("onHold", &VOUIHoldableButton::onHold);
  f.Field("backgroundImg", &VOUIHoldableButton::backgroundImg);
}

void VOUIHoldableButton::InitializeDefaultStyle() {
  // Without a background the outline counts as white. The scale is set to 1 rather than read from
  // the background, so clearing the button returns the background to a scale of 1.
  defaultStyle.outlineColor =
      backgroundImg ? backgroundImg->outlineColor : eng::Color::White();
  defaultStyle.scale = 1;
  defaultStyle.animationCurve = defaultAnimationCurve;
  defaultStyle.animationDuration = defaultAnimationTime;
  defaultStyleInitialized = true;
}

// Usable before the button has ever been styled, because it captures the defaults on demand.
eng::Color VOUIHoldableButton::GetDefaultOutlineColor() {
  if (!defaultStyleInitialized) InitializeDefaultStyle();
  return backgroundImg ? defaultStyle.outlineColor : eng::Color::White();
}

void VOUIHoldableButton::ApplyStyle(const Style& style) {
  eng::RoundedImage* bg = backgroundImg.get();
  if (!bg) return;
  bg->SetOutlineColor(style.outlineColor);
  bg->transform().SetLocalScale(glm::vec3(style.scale));
}

void VOUIHoldableButton::Interpolate(const Style& from, const Style& to, float v) {
  eng::RoundedImage* bg = backgroundImg.get();
  if (!bg) return;
  bg->SetOutlineColor(eng::Lerp(from.outlineColor, to.outlineColor, Clamp01(v)));
  bg->transform().SetLocalScale(glm::vec3(Mix(from.scale, to.scale, v)));
}

// ---- Catchers ----------------------------------------------------------------------------

void VOUIBlockInputElement::Describe(eng::Fields<VOUIBlockInputElement>& f) {
  f.Base<VostamarUIElement>();
}
void VOUIFocusCatcher::Describe(eng::Fields<VOUIFocusCatcher>& f) {
  f.Base<VOUIBlockInputElement>();
}

void VOUIBlockoutElement::Describe(eng::Fields<VOUIBlockoutElement>& f) {
  f.Base<VostamarUIElement>();
  f.Field("target", &VOUIBlockoutElement::target);
}

// Takes over the target's four links so that button navigation leaves the cover just as it would
// leave the target. They are copied on each enable: a link changed on the target later is seen
// only at the next one, and without a target the cover keeps its own links.
void VOUIBlockoutElement::OnEnable() {
  if (VostamarUIElement* t = target.get()) {
    leftNav = t->leftNav;
    rightNav = t->rightNav;
    topNav = t->topNav;
    botNav = t->botNav;
  }
}
void VOUIBlockoutElement::OnApply() {
  // Goes through the target's Apply and not its OnApply, so that the target raises its own onApply
  // event and checks for a running transition.
  if (VostamarUIElement* t = target.get()) t->Apply();
}
// This and the next three operations change the target through SetState, so the target shows its
// own look and notifies its listeners, and a repeated state has no effect.
void VOUIBlockoutElement::OnClear() {
  if (VostamarUIElement* t = target.get()) t->Clear();
}
void VOUIBlockoutElement::OnSelect() {
  if (VostamarUIElement* t = target.get()) t->Select();
}
void VOUIBlockoutElement::OnFocus() {
  if (VostamarUIElement* t = target.get()) t->Focus();
}
void VOUIBlockoutElement::OnFocusAndSelect() {
  if (VostamarUIElement* t = target.get()) t->FocusAndSelect();
}
// Passed on as a hard set, so the target takes the state at once and raises no event either.
void VOUIBlockoutElement::OnHardStateSet(SelectionState state) {
  if (VostamarUIElement* t = target.get()) t->HardStateSet(state);
}

void VOUICheckboxMouseCatcher::Describe(eng::Fields<VOUICheckboxMouseCatcher>& f) {
  f.Base<VostamarUIElement>();
  f.Field("target", &VOUICheckboxMouseCatcher::target);
  f.Field("targetGraphic", &VOUICheckboxMouseCatcher::targetGraphic);
  f.Field("defaultColor", &VOUICheckboxMouseCatcher::defaultColor);
  f.Field("highlightColor", &VOUICheckboxMouseCatcher::highlightColor);
}
// The click acts on the checkbox while the highlight goes to this catcher's own graphic; the
// graphic is painted even when no checkbox is set.
void VOUICheckboxMouseCatcher::OnApply() {
  if (Checkbox* box = target.get()) box->Toggle();
  Paint(highlightColor);
}
void VOUICheckboxMouseCatcher::Paint(const eng::Color& c) {
  if (eng::RoundedImage* g = targetGraphic.get()) g->SetColor(c);
}

void VOUIEnumSelectorButton::Describe(eng::Fields<VOUIEnumSelectorButton>& f) {
  f.Base<VostamarUIElement>();
  f.Field("targetGraphic", &VOUIEnumSelectorButton::targetGraphic);
  f.Field("defaultColor", &VOUIEnumSelectorButton::defaultColor);
  f.Field("highlightColor", &VOUIEnumSelectorButton::highlightColor);
}
void VOUIEnumSelectorButton::Paint(const eng::Color& c) {
  if (eng::RoundedImage* g = targetGraphic.get()) g->SetColor(c);
}

void VOUIEnumMouseCatcher::Describe(eng::Fields<VOUIEnumMouseCatcher>& f) {
  f.Base<VostamarUIElement>();
  f.Field("focusWhitelist", &VOUIEnumMouseCatcher::focusWhitelist);
  f.Field("buttons", &VOUIEnumMouseCatcher::buttons);
}

// Searches the parents for the frame whose focus this catcher follows. The result may be none, in
// which case OnFocus searches again.
void VOUIEnumMouseCatcher::Start() {
  targetFrame = gameObject().GetComponentInParent<UIFrame>(true);
}

// Shows the buttons and starts listening for the frame's next focus change, which decides whether
// they stay. Without a frame they are shown, but nothing here hides them again.
void VOUIEnumMouseCatcher::OnFocus() {
  if (eng::GameObject* b = buttons.get()) b->SetActive(true);
  if (!targetFrame) targetFrame = gameObject().GetComponentInParent<UIFrame>(true);
  UIFrame* frame = targetFrame.get();
  // One subscription at a time: regaining the focus while listening adds no second listener.
  if (frame && !frameFocus_.connected())
    frameFocus_ = frame->onNewFocus.Connect(this, [this] { OnFrameFocusChanged(); });
}

// Runs on each focus change of the frame while the catcher listens. Moving onto a widget in
// focusWhitelist keeps the buttons shown and the subscription alive; moving onto an unrelated
// widget hides them and stops listening until OnFocus connects again.
void VOUIEnumMouseCatcher::OnFrameFocusChanged() {
  UIFrame* frame = targetFrame.get();
  VostamarUIElement* focus = frame ? frame->CurrentFocus() : nullptr;
  // Losing the focus to nothing is not a move to another widget, so the buttons stay and the next
  // change is awaited.
  if (!focus || focus == this) return;
  for (const eng::Ref<VostamarUIElement>& w : focusWhitelist)
    if (focus && w.get() == focus) return;
  if (eng::GameObject* b = buttons.get()) b->SetActive(false);
  frameFocus_.Disconnect();
}

}  // namespace vostamar

/*
 * Fits menu rectangles, spacing and labels to content that changes at run time. The components
 * work independently of one another. Several compare a wanted value with the current one in each
 * update and write on a difference, which spares needless layout work. The text background is
 * instead sized once per enabling, and the forced redraw counts down its passes over the following
 * frames. Components that look up a part of their own object in Awake or Start leave the layout
 * alone when nothing was found.
 */
#include "ui/layout_helpers.h"

#include <algorithm>

#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "ui/ui_frame_manager.h"

namespace vostamar {

// ---- Dynamic spacing ---------------------------------------------------------------------

void DynamicLayoutGroupSpacing::Describe(eng::Fields<DynamicLayoutGroupSpacing>& f) {
  f.Field("maxSpacing", &DynamicLayoutGroupSpacing::maxSpacing);
  f.Field("maxWidth", &DynamicLayoutGroupSpacing::maxWidth);
  f.Method("Refresh", &DynamicLayoutGroupSpacing::Refresh);
}

void DynamicLayoutGroupSpacing::Awake() {
  group_ = gameObject().GetComponent<eng::HorizontalLayoutGroup>();
  rect_ = gameObject().GetComponent<eng::RectTransform>();
}

void DynamicLayoutGroupSpacing::Update() {
  // Watches the number of children, not their widths: after a child merely grows or shrinks,
  // Refresh has to be called for the spacing to follow.
  if (transform().childCount() != bufferedChildCount) Refresh();
}

void DynamicLayoutGroupSpacing::Refresh() {
  const int count = transform().childCount();
  // Stored before the group is checked, so an object without a layout group does not run Refresh
  // again in each update.
  bufferedChildCount = count;
  eng::HorizontalLayoutGroup* group = group_.get();
  if (!group) return;
  // With fewer than two children there is no gap to size: the widest spacing stands.
  if (count < 2) {
    group->SetSpacing(static_cast<float>(maxSpacing));
    return;
  }
  // Sums the widths of the children that have a rectangle, while the gap count below uses all
  // children. Whether a child is active is not tested here.
  float sum = 0;
  for (int i = 0; i < count; ++i)
    if (auto* child = transform().GetChild(i)->gameObject().GetComponent<eng::RectTransform>())
      sum += child->width();
  // Eight children of 130 units in a width of 1070 leave 30 units for 7 gaps, about 4.3 each;
  // three such children would get 340, capped to maxSpacing. Children wider in total than maxWidth
  // give a negative spacing, so they overlap instead of overflowing. The divisor is at least 1
  // because smaller counts returned above.
  group->SetSpacing(std::min((maxWidth - sum) / static_cast<float>(count - 1),
                             static_cast<float>(maxSpacing)));
}

// ---- Forced redraw -----------------------------------------------------------------------

void ForceLayoutGroupRedraw::Describe(eng::Fields<ForceLayoutGroupRedraw>& f) {
  f.Method("TriggerRebuild", &ForceLayoutGroupRedraw::TriggerRebuild);
}

eng::RectTransform* ForceLayoutGroupRedraw::rect() const {
  return gameObject().GetComponent<eng::RectTransform>();
}

void ForceLayoutGroupRedraw::TriggerRebuild() {
  // Rebuild takes one off at once, leaving four passes for Update. Triggering again while passes
  // remain restarts the count instead of adding to it.
  _count = kPasses;
  Rebuild();
}

void ForceLayoutGroupRedraw::Update() {
  if (_count > 0) Rebuild();
}

void ForceLayoutGroupRedraw::Rebuild() {
  auto pass = [](eng::RectTransform& r) {
    eng::LayoutRebuilder::ForceRebuildLayoutImmediate(r);
    eng::LayoutRebuilder::MarkLayoutForRebuild(r);
  };
  if (eng::RectTransform* own = rect()) {
    // The own rectangle goes first and again last, because rebuilding the children can change the
    // sizes its layout depends on. Direct children are covered here, not deeper descendants.
    pass(*own);
    for (int i = 0; i < transform().childCount(); ++i)
      if (auto* child = transform().GetChild(i)->gameObject().GetComponent<eng::RectTransform>())
        pass(*child);
    pass(*own);
  }
  // Counts down even without a rectangle, so Update stops trying after the last pass.
  --_count;
}

// ---- Panel hider -------------------------------------------------------------------------

void DisablePanelWhenUIFrameIsOpen::Describe(eng::Fields<DisablePanelWhenUIFrameIsOpen>&) {}

void DisablePanelWhenUIFrameIsOpen::Start() {
  targetCanvas = gameObject().GetComponent<eng::Canvas>();
}

void DisablePanelWhenUIFrameIsOpen::Update() {
  eng::Canvas* canvas = targetCanvas.get();
  if (!canvas) return;
  UIFrameManager* manager = UIFrameManager::instance.get();
  // Without a frame manager this is false, so the panel stays visible.
  const bool open = manager && manager->ActiveFrame();
  // The canvas is wrong exactly when both flags match: enabled with a frame open, or disabled with
  // none. As this is tested in each update, a change made to the canvas elsewhere is soon
  // overridden.
  if (canvas->enabled() == open) canvas->SetEnabled(!open);
}

// ---- Bounce ------------------------------------------------------------------------------

float BounceClock::Phase() { return eng::Time::time(); }

void HorizontalBounce::Describe(eng::Fields<HorizontalBounce>& f) {
  f.Field("bounceCurve", &HorizontalBounce::bounceCurve);
  f.Field("amplitude", &HorizontalBounce::amplitude);
  f.Field("speed", &HorizontalBounce::speed);
  f.Field("phaseOffset", &HorizontalBounce::phaseOffset);
  f.Field("reverse", &HorizontalBounce::reverse);
}

void HorizontalBounce::Awake() {
  rect_ = gameObject().GetComponent<eng::RectTransform>();
  // The rest position of the bounce. Update computes x from it, not from the current x, so offsets
  // do not add up over time; a later move of x by other code is overwritten, while y is kept.
  if (eng::RectTransform* r = rect_.get()) startX = r->anchoredPosition().x;
}

void HorizontalBounce::Update() {
  eng::RectTransform* r = rect_.get();
  if (!r) return;
  // Wraps the running phase into one cycle: at 2.75 seconds with speed 1 and phaseOffset 0.5, the
  // sum 3.25 reads the curve at 0.25.
  const float v = bounceCurve.Evaluate(eng::Repeat(BounceClock::Phase() * speed + phaseOffset, 1));
  const float offset = v * amplitude;
  r->SetAnchoredPosition({startX + (reverse ? -offset : offset), r->anchoredPosition().y});
}

// ---- Width follower ----------------------------------------------------------------------

void SetWidthToTarget::Describe(eng::Fields<SetWidthToTarget>& f) {
  f.Field("target", &SetWidthToTarget::target);
  f.Field("padding", &SetWidthToTarget::padding);
  f.Field("minWidth", &SetWidthToTarget::minWidth);
}

void SetWidthToTarget::Awake() {
  rect_ = gameObject().GetComponent<eng::RectTransform>();
  if (eng::RectTransform* r = rect_.get(); r && r->width() < minWidth)
    r->SetSizeWithCurrentAnchors(eng::RectTransform::Axis::Horizontal, minWidth);
}

void SetWidthToTarget::Update() {
  eng::RectTransform* r = rect_.get();
  eng::RectTransform* t = target.get();
  if (!r || !t) return;
  // A target 900 wide with a padding of 20 gives 940, which exceeds a minWidth of 800 and is
  // applied. The approximate comparison keeps rounding noise from causing a resize in each update.
  const float padded = t->width() + 2 * padding;
  if (padded > minWidth && !eng::Approximately(padded, r->width()))
    r->SetSizeWithCurrentAnchors(eng::RectTransform::Axis::Horizontal, padded);
}

// ---- Text background ---------------------------------------------------------------------

void TextBackgroundFitter::Describe(eng::Fields<TextBackgroundFitter>& f) {
  f.Field("target", &TextBackgroundFitter::target);
  f.Field("csf", &TextBackgroundFitter::csf);
  f.Field("horizontalPaddingPerSide", &TextBackgroundFitter::horizontalPaddingPerSide);
  f.Field("verticalPaddingPerSide", &TextBackgroundFitter::verticalPaddingPerSide);
}

void TextBackgroundFitter::OnEnable() {
  eng::RectTransform* t = target.get();
  if (!t) return;
  if (!csf) csf = t->gameObject().GetComponent<eng::ContentSizeFitter>();
  // The order matters: the fitter is switched off and on, then the label is laid out at once, and
  // its size is read last. Reading earlier could give the size of the previous text. A label of
  // 200 by 40 with paddings 10 and 5 gives a background of 220 by 50. Text changed later is not
  // followed until the next enabling.
  if (eng::ContentSizeFitter* fitter = csf.get()) {
    fitter->SetEnabled(false);
    fitter->SetEnabled(true);
  }
  eng::LayoutRebuilder::ForceRebuildLayoutImmediate(*t);
  if (auto* own = gameObject().GetComponent<eng::RectTransform>()) {
    own->SetSizeWithCurrentAnchors(eng::RectTransform::Axis::Horizontal,
                                   t->width() + 2 * horizontalPaddingPerSide);
    own->SetSizeWithCurrentAnchors(eng::RectTransform::Axis::Vertical,
                                   t->height() + 2 * verticalPaddingPerSide);
  }
}

// ---- Text mirror -------------------------------------------------------------------------

void TextMirror::Describe(eng::Fields<TextMirror>& f) {
  f.Field("toMirror", &TextMirror::toMirror);
  f.Field("ownTMP", &TextMirror::ownTMP);
}

void TextMirror::Update() {
  eng::Text* from = toMirror.get();
  eng::Text* to = ownTMP.get();
  // Comparing first avoids setting the same text again in each update.
  if (from && to && to->text != from->text) to->SetText(from->text);
}

}  // namespace vostamar

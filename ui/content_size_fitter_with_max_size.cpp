/*
 * Sizes a rectangle to the minimum or preferred size of its content. Enabling, a mode change or a
 * reported resize leads to SetDirty, which forces a layout rebuild; in it the two SetLayout
 * methods compute and set one axis each. The horizontal pass has to come first, because it clears
 * the tracker's records for both axes.
 */
#include "ui/content_size_fitter_with_max_size.h"

#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace vostamar {

void ContentSizeFitterWithMaxSize::Describe(eng::Fields<ContentSizeFitterWithMaxSize>& f) {
  f.Field("m_HorizontalFit", &ContentSizeFitterWithMaxSize::m_HorizontalFit);
  f.Field("m_VerticalFit", &ContentSizeFitterWithMaxSize::m_VerticalFit);
  f.Field("m_MaxWidth", &ContentSizeFitterWithMaxSize::m_MaxWidth);
  f.Field("m_MaxHeight", &ContentSizeFitterWithMaxSize::m_MaxHeight);
}

eng::RectTransform* ContentSizeFitterWithMaxSize::rect() {
  // Looked up on first use and kept; while the object has no such component, the next call
  // searches again.
  if (!rect_) rect_ = gameObject().GetComponent<eng::RectTransform>();
  return rect_.get();
}

void ContentSizeFitterWithMaxSize::SetHorizontalFit(FitMode m) {
  if (m == m_HorizontalFit) return;
  m_HorizontalFit = m;
  SetDirty();
}

void ContentSizeFitterWithMaxSize::SetVerticalFit(FitMode m) {
  if (m == m_VerticalFit) return;
  m_VerticalFit = m;
  SetDirty();
}

void ContentSizeFitterWithMaxSize::SetDirty() {
  eng::RectTransform* rt = rect();
  // The rebuild sets the own size, which reports a resize back here: one rebuild at a time.
  if (!rt || !isActiveAndEnabled() || rebuilding_) return;
  rebuilding_ = true;
  eng::LayoutRebuilder::ForceRebuildLayoutImmediate(*rt);
  rebuilding_ = false;
}

void ContentSizeFitterWithMaxSize::OnEnable() {
  if (eng::RectTransform* rt = rect())
    resized_ = rt->resized.Connect(this, [this] { SetDirty(); });
  SetDirty();
}

void ContentSizeFitterWithMaxSize::OnDisable() {
  resized_.Disconnect();
  tracker_.Clear();
  // Marked directly, since SetDirty does nothing for a component that is not active.
  if (eng::RectTransform* rt = rect()) eng::LayoutRebuilder::MarkLayoutForRebuild(*rt);
}

void ContentSizeFitterWithMaxSize::SetLayoutHorizontal() {
  tracker_.Clear();
  HandleSelfFittingAlongAxis(0);
}

void ContentSizeFitterWithMaxSize::SetLayoutVertical() { HandleSelfFittingAlongAxis(1); }

void ContentSizeFitterWithMaxSize::HandleSelfFittingAlongAxis(int axis) {
  const FitMode fit = axis == 0 ? m_HorizontalFit : m_VerticalFit;
  eng::RectTransform* rt = rect();
  if (!rt || fit == FitMode::Unconstrained) return;
  // The axis is claimed as driven before it is sized; when the tracker refuses, the size stays as
  // it is.
  if (!tracker_.Add(*this, *rt,
                    axis == 0 ? eng::DrivenProperties::SizeDeltaX
                              : eng::DrivenProperties::SizeDeltaY))
    return;
  float size = 0;
  if (fit == FitMode::MinSize) {
    size = eng::LayoutUtility::GetMinSize(*rt, axis);
  } else {
    size = eng::LayoutUtility::GetPreferredSize(*rt, axis);
    const float max = axis == 0 ? m_MaxWidth : m_MaxHeight;
    // With a maximum of 300, a preferred 420 becomes 300 and 180 stays; with -1, 420 stays too. A
    // MinSize fit never gets here.
    if (max > 0 && size > max) size = max;
  }
  rt->SetSizeWithCurrentAnchors(
      axis == 0 ? eng::RectTransform::Axis::Horizontal : eng::RectTransform::Axis::Vertical, size);
}

}  // namespace vostamar

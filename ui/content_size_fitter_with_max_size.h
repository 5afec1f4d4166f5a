#pragma once
// A content size fitter whose preferred size stops at a maximum: a label box that grows with its
// text up to a width and then wraps.
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"

namespace vostamar {

class ContentSizeFitterWithMaxSize : public eng::Behaviour, public eng::ILayoutSelfController {
 public:
  using FitMode = eng::ContentSizeFitter::FitMode;

  FitMode m_HorizontalFit = FitMode::Unconstrained;  ///< Width's fit (Unconstrained).
  FitMode m_VerticalFit = FitMode::Unconstrained;    ///< Height's fit (Unconstrained).
  float m_MaxWidth = -1;   ///< A preferred width above it is cut to it; 0 or below: none (-1).
  float m_MaxHeight = -1;  ///< A preferred height above it is cut to it; 0 or below: none (-1).

  FitMode horizontalFit() const { return m_HorizontalFit; }
  FitMode verticalFit() const { return m_VerticalFit; }
  /// A different mode rebuilds the layout at once.
  void SetHorizontalFit(FitMode m);
  void SetVerticalFit(FitMode m);
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;
  /// Rebuilds the layout of its rectangle at once (when active).
  void SetDirty();

  static void Describe(eng::Fields<ContentSizeFitterWithMaxSize>& f);
  void OnEnable() override;
  void OnDisable() override;
  const char* typeName() const override { return "ContentSizeFitterWithMaxSize"; }

 private:
  eng::RectTransform* rect();
  void HandleSelfFittingAlongAxis(int axis);
  eng::Ref<eng::RectTransform> rect_;
  eng::DrivenRectTransformTracker tracker_;
  eng::Connection resized_;
  bool rebuilding_ = false;
};

}  // namespace vostamar

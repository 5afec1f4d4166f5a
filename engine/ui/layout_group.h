#pragma once
// Layout groups place and size their active children (those not ignoring layout), and content
// size fitters size their own rectangle to its preferred or minimum size. Each drives the
// properties it sets through a DrivenRectTransformTracker.
#include <vector>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/ui/layout_element.h"

namespace eng {

/// Space kept free inside a group's rectangle, in canvas units.
struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;
  int horizontal() const { return left + right; }
  int vertical() const { return top + bottom; }
  static void Describe(Fields<RectOffset>& f);
};

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

class LayoutGroup : public Behaviour, public ILayoutElement, public ILayoutGroup {
 public:
  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  void SetPadding(const RectOffset& p);
  void SetChildAlignment(TextAnchor a);

  RectTransform* rectTransform() const { return GetComponent<RectTransform>(); }
  /// The children it arranges, as of the last layout input (active, not ignoring layout).
  const std::vector<RectTransform*>& rectChildren() const { return rectChildren_; }

  void CalculateLayoutInputHorizontal() override;
  float minWidth() const override { return totalMin_[0]; }
  float preferredWidth() const override { return totalPreferred_[0]; }
  float flexibleWidth() const override { return totalFlexible_[0]; }
  float minHeight() const override { return totalMin_[1]; }
  float preferredHeight() const override { return totalPreferred_[1]; }
  float flexibleHeight() const override { return totalFlexible_[1]; }
  int layoutPriority() const override { return 0; }

  /// Queues this group's layout for the next rebuild.
  void SetDirty();
  /// Called by the canvas refresh: queues a rebuild when the set of active children changed.
  void CheckChildren();

  static void Describe(Fields<LayoutGroup>& f);
  void OnEnable() override;
  void OnDisable() override;
  const char* typeName() const override { return "LayoutGroup"; }

 protected:
  void SetLayoutInputForAxis(float min, float preferred, float flexible, int axis);
  float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
  float GetAlignmentOnAxis(int axis) const;
  /// Places a child (keeping its size) or places and sizes it, from the top-left corner.
  void SetChildAlongAxis(RectTransform& child, int axis, float pos);
  void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size);

  DrivenRectTransformTracker tracker_;
  std::vector<RectTransform*> rectChildren_;
  float totalMin_[2] = {0, 0}, totalPreferred_[2] = {0, 0}, totalFlexible_[2] = {0, 0};

 private:
  uint64_t childrenSignature_ = 0;
  Connection resized_;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;
  bool childControlWidth = true;   ///< Sets the children's widths from their layout sizes.
  bool childControlHeight = true;
  bool reverseArrangement = false;  ///< Last child first.

  void SetSpacing(float s);

  static void Describe(Fields<HorizontalOrVerticalLayoutGroup>& f);

 protected:
  void CalcAlongAxis(int axis, bool isVertical);
  void SetChildrenAlongAxis(int axis, bool isVertical);

 private:
  void GetChildSizes(const RectTransform& child, int axis, bool controlSize, bool forceExpand,
                     float& min, float& preferred, float& flexible) const;
};

/// Children side by side, left to right.
class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;
  static void Describe(Fields<HorizontalLayoutGroup>& f);
  const char* typeName() const override { return "HorizontalLayoutGroup"; }
};

/// Children stacked, top to bottom.
class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;
  static void Describe(Fields<VerticalLayoutGroup>& f);
  const char* typeName() const override { return "VerticalLayoutGroup"; }
};

/// Children in cells of one size, row by row (or column by column).
class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
  enum class Axis { Horizontal, Vertical };
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

  glm::vec2 cellSize{100, 100};
  glm::vec2 spacing{0, 0};
  Corner startCorner = Corner::UpperLeft;
  Axis startAxis = Axis::Horizontal;
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;  ///< Columns or rows for the fixed constraints, at least 1 (2).

  void SetCellSize(const glm::vec2& s);
  void SetConstraintCount(int n);

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;

  static void Describe(Fields<GridLayoutGroup>& f);
  const char* typeName() const override { return "GridLayoutGroup"; }

 private:
  void SetCellsAlongAxis(int axis);
};

/// Sizes its own rectangle to the layout size of its content.
class ContentSizeFitter : public Behaviour, public ILayoutSelfController {
 public:
  enum class FitMode { Unconstrained, MinSize, PreferredSize };
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  void SetHorizontalFit(FitMode m);
  void SetVerticalFit(FitMode m);
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;
  void SetDirty();

  static void Describe(Fields<ContentSizeFitter>& f);
  void OnEnable() override;
  void OnDisable() override;
  const char* typeName() const override { return "ContentSizeFitter"; }

 private:
  void HandleSelfFittingAlongAxis(int axis);
  DrivenRectTransformTracker tracker_;
  Connection resized_;
};

}  // namespace eng

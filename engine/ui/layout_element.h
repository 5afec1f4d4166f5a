#pragma once
// The layout system's contracts. A layout element reports its minimum, preferred and flexible
// sizes; a layout controller sets rectangles from them. Rebuilds run first horizontally (inputs
// bottom-up, then controllers top-down) and then vertically, so heights may depend on widths.
//
// Something that changes a size calls LayoutRebuilder::MarkLayoutForRebuild on its rectangle; the
// dirty layouts are rebuilt once before the canvases draw. ForceRebuildLayoutImmediate rebuilds a
// layout at once, for code that reads the result in the same frame.
#include <vector>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/ui/rect_transform.h"

namespace eng {

class ILayoutElement {
 public:
  virtual ~ILayoutElement() = default;
  /// Called before the horizontal (then vertical) sizes are read, children first.
  virtual void CalculateLayoutInputHorizontal() {}
  virtual void CalculateLayoutInputVertical() {}
  /// Negative values mean "no opinion" (another element of the object may give one).
  virtual float minWidth() const { return -1; }
  virtual float preferredWidth() const { return -1; }
  virtual float flexibleWidth() const { return -1; }
  virtual float minHeight() const { return -1; }
  virtual float preferredHeight() const { return -1; }
  virtual float flexibleHeight() const { return -1; }
  /// Of several elements on one object, the highest priority with an opinion wins (default 1).
  virtual int layoutPriority() const { return 1; }
};

/// Sets rectangles: its own (a self controller) or its children's (a group).
class ILayoutController {
 public:
  virtual ~ILayoutController() = default;
  virtual void SetLayoutHorizontal() = 0;
  virtual void SetLayoutVertical() = 0;
};
/// Marker: a controller of its children's rectangles.
class ILayoutGroup : public ILayoutController {};
/// Marker: a controller of its own rectangle.
class ILayoutSelfController : public ILayoutController {};
/// An element whose object layout groups skip.
class ILayoutIgnorer {
 public:
  virtual ~ILayoutIgnorer() = default;
  virtual bool ignoreLayout() const = 0;
};

/// Overrides the sizes of its object for layout groups. Values below 0 are unset.
/// Authored as "ignoreLayout", "minWidth", "minHeight", "preferredWidth", "preferredHeight",
/// "flexibleWidth", "flexibleHeight", "layoutPriority".
class LayoutElement : public Behaviour, public ILayoutElement, public ILayoutIgnorer {
 public:
  void SetIgnoreLayout(bool v);
  void SetMinWidth(float v);
  void SetMinHeight(float v);
  void SetPreferredWidth(float v);
  void SetPreferredHeight(float v);
  void SetFlexibleWidth(float v);
  void SetFlexibleHeight(float v);

  float minWidth() const override { return minWidth_; }
  float preferredWidth() const override { return preferredWidth_; }
  float flexibleWidth() const override { return flexibleWidth_; }
  float minHeight() const override { return minHeight_; }
  float preferredHeight() const override { return preferredHeight_; }
  float flexibleHeight() const override { return flexibleHeight_; }
  int layoutPriority() const override { return layoutPriority_; }
  bool ignoreLayout() const override { return ignoreLayout_; }

  static void Describe(Fields<LayoutElement>& f);
  void OnEnable() override;
  void OnDisable() override;
  const char* typeName() const override { return "LayoutElement"; }

 private:
  void Dirty();
  bool ignoreLayout_ = false;  // groups leave this object alone (false)
  float minWidth_ = -1, minHeight_ = -1;
  float preferredWidth_ = -1, preferredHeight_ = -1;
  float flexibleWidth_ = -1, flexibleHeight_ = -1;
  int layoutPriority_ = 1;
};

/// The combined sizes of a rectangle's object, as layout groups read them.
struct LayoutUtility {
  /// min, preferred (at least min) and flexible size along axis 0 (width) or 1 (height).
  static float GetMinSize(const RectTransform& rect, int axis);
  static float GetPreferredSize(const RectTransform& rect, int axis);
  static float GetFlexibleSize(const RectTransform& rect, int axis);
  /// The three at once (one pass over the object's elements).
  static void GetSizes(const RectTransform& rect, int axis, float& min, float& preferred,
                       float& flexible);
  /// True when a live ILayoutIgnorer on the object says so.
  static bool IgnoresLayout(const RectTransform& rect);
};

class LayoutRebuilder {
 public:
  /// Queues the layout that `rect` belongs to (the outermost chain of layout groups above it).
  static void MarkLayoutForRebuild(RectTransform& rect);
  /// Rebuilds the layout rooted at `rect` now (inputs, then controllers, both axes).
  static void ForceRebuildLayoutImmediate(RectTransform& rect);
  /// Rebuilds every queued layout once; the canvases call this before drawing.
  static void RebuildQueued();
  /// Number of layouts waiting (for tests).
  static size_t queuedCount();
  /// Rebuilds done since start (for tests of "once a frame").
  static int rebuildCount();
};

}  // namespace eng

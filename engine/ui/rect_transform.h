#pragma once
// The rectangle of a UI object inside its parent's rectangle: anchors (fractions of the parent
// rectangle), a pivot (fraction of its own), the anchored position (pivot relative to the anchor
// reference point) and the size delta (size minus the anchors' span).
//
// RectTransform sits beside the object's Transform and drives its local x and y: the pivot point
// in the parent's local space. Rotation, scale and local z stay the Transform's. Setters update
// this rectangle and its descendants at once; a canvas refreshes its whole tree before drawing,
// so reparenting is picked up there too.
#include <cstdint>
#include <vector>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"

namespace eng {

class Camera;

/// An axis-aligned rectangle: position of its minimum corner and its size.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  glm::vec2 min() const { return {x, y}; }
  glm::vec2 max() const { return {x + width, y + height}; }
  glm::vec2 size() const { return {width, height}; }
  glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  bool Contains(const glm::vec2& p) const {
    return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
  }
  bool Overlaps(const Rect& o) const {
    return o.x < x + width && o.x + o.width > x && o.y < y + height && o.y + o.height > y;
  }
  /// The overlap of two rectangles (zero size when they do not meet).
  static Rect Intersect(const Rect& a, const Rect& b);
  static Rect MinMax(const glm::vec2& mn, const glm::vec2& mx) {
    return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y};
  }
  friend bool operator==(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
  }
};

/// Properties of a rectangle a layout controller sets, as a bit set.
enum class DrivenProperties : uint32_t {
  None = 0,
  AnchoredPositionX = 1 << 0,
  AnchoredPositionY = 1 << 1,
  AnchorMinX = 1 << 2,
  AnchorMinY = 1 << 3,
  AnchorMaxX = 1 << 4,
  AnchorMaxY = 1 << 5,
  SizeDeltaX = 1 << 6,
  SizeDeltaY = 1 << 7,
  PivotX = 1 << 8,
  PivotY = 1 << 9,
  AnchoredPosition = AnchoredPositionX | AnchoredPositionY,
  Anchors = AnchorMinX | AnchorMinY | AnchorMaxX | AnchorMaxY,
  SizeDelta = SizeDeltaX | SizeDeltaY,
};
inline DrivenProperties operator|(DrivenProperties a, DrivenProperties b) {
  return static_cast<DrivenProperties>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
inline DrivenProperties operator&(DrivenProperties a, DrivenProperties b) {
  return static_cast<DrivenProperties>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
inline bool Any(DrivenProperties p) { return p != DrivenProperties::None; }

/// Authored as "anchorMin", "anchorMax", "pivot", "anchoredPosition", "sizeDelta".
class RectTransform final : public Behaviour {
 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };
  enum class Edge { Left, Right, Top, Bottom };

  const glm::vec2& anchorMin() const { return anchorMin_; }
  const glm::vec2& anchorMax() const { return anchorMax_; }
  const glm::vec2& pivot() const { return pivot_; }
  const glm::vec2& anchoredPosition() const { return anchoredPosition_; }
  const glm::vec2& sizeDelta() const { return sizeDelta_; }
  void SetAnchorMin(const glm::vec2& v);
  void SetAnchorMax(const glm::vec2& v);
  void SetAnchors(const glm::vec2& mn, const glm::vec2& mx);
  void SetPivot(const glm::vec2& v);
  void SetAnchoredPosition(const glm::vec2& v);
  void SetSizeDelta(const glm::vec2& v);
  /// Sets the size along one axis, whatever the anchors (size delta = size - anchors' span).
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  /// Anchors both ends to one parent edge and places the rectangle `inset` from it.
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
  /// Stretches to the parent with the given margins (left, bottom) and (right, top).
  void SetOffsets(const glm::vec2& offsetMin, const glm::vec2& offsetMax);
  glm::vec2 offsetMin() const;  ///< Lower-left corner relative to the lower-left anchor.
  glm::vec2 offsetMax() const;  ///< Upper-right corner relative to the upper-right anchor.

  /// The rectangle in local space (relative to the pivot, before rotation and scale).
  Rect rect() const;
  glm::vec2 size() const { return {rect().width, rect().height}; }
  float width() const { return rect().width; }
  float height() const { return rect().height; }
  /// Corners in local space, lower-left first, counter-clockwise.
  void GetLocalCorners(glm::vec3 out[4]) const;
  /// Corners in world space (canvas pixels on a screen canvas), lower-left first.
  void GetWorldCorners(glm::vec3 out[4]) const;

  /// The parent's rectangle this one is placed in (its size is zero without a RectTransform
  /// parent).
  RectTransform* parentRect() const;

  /// Recomputes the local position from the parent's rectangle and updates the children. Called by
  /// the setters and by the canvas refresh.
  void Refresh();

  /// A screen point (pixels, y up) on this rectangle's plane, in its local space. `camera` is the
  /// canvas's event camera (null for an overlay canvas). False when the ray misses the plane.
  bool ScreenPointToLocalPoint(const glm::vec2& screen, const Camera* camera,
                               glm::vec2& local) const;
  /// The screen point of a local point of this rectangle (the inverse of the above).
  glm::vec2 LocalPointToScreenPoint(const glm::vec2& local, const Camera* camera) const;
  /// True when the screen point falls inside the rectangle.
  bool ContainsScreenPoint(const glm::vec2& screen, const Camera* camera) const;

  // Layout ownership: which component drives which properties (see DrivenRectTransformTracker).
  const Object* drivenBy() const;
  DrivenProperties drivenProperties() const { return driven_; }

  /// Raised when the rectangle's size changes (after the children were updated).
  Event<> resized;

  static void Describe(Fields<RectTransform>& f);
  const char* typeName() const override { return "RectTransform"; }

 private:
  glm::vec2 anchorMin_{0.5f};      // lower-left anchor, fraction of the parent (0.5)
  glm::vec2 anchorMax_{0.5f};      // upper-right anchor, fraction of the parent (0.5)
  glm::vec2 pivot_{0.5f};          // pivot, fraction of this rectangle (0.5)
  glm::vec2 anchoredPosition_{0};  // pivot offset from the anchor reference point
  glm::vec2 sizeDelta_{100, 100};  // size minus the anchors' span (100 x 100)

  friend class DrivenRectTransformTracker;
  glm::vec2 parentSize() const;
  void Release(uint32_t driverIndex, uint32_t driverGeneration);

  struct Driver {
    uint32_t index, generation;
    DrivenProperties properties;
  };
  Rect lastRect_{};
  bool hasLastRect_ = false;
  // The parent's rectangle component, found again when the parent changes.
  mutable const Transform* parentSeen_ = nullptr;
  mutable Ref<RectTransform> parentRect_;
  DrivenProperties driven_ = DrivenProperties::None;
  std::vector<Driver> drivers_;
};

/// Records which properties of which rectangles a layout component sets, so that one property has
/// one driver. Adding a property another live component already drives logs a warning once and
/// leaves the first driver in charge.
class DrivenRectTransformTracker {
 public:
  /// True when `driver` now drives `properties` of `rect`.
  bool Add(const Object& driver, RectTransform& rect, DrivenProperties properties);
  /// Releases every rectangle this tracker recorded.
  void Clear();
  ~DrivenRectTransformTracker() { Clear(); }

 private:
  struct Entry {
    uint32_t index, generation;
    uint32_t driverIndex, driverGeneration;
  };
  std::vector<Entry> entries_;
};

}  // namespace eng

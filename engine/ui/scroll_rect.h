#pragma once
// A scroll view: moves its content rectangle inside a viewport by dragging and the wheel, with
// inertia, and elastic or clamped edges. Positions are those of the content's anchored position;
// the normalised position runs 0..1 per axis (x: 0 left edge shown; y: 0 bottom edge shown).
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

namespace eng {

class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  enum class MovementType {
    Unrestricted,  ///< The content may leave the viewport.
    Elastic,       ///< Pulled past an edge, it springs back.
    Clamped,       ///< Stops at the edges.
  };

  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  ///< None: this object's rectangle.
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;         ///< Spring-back time, seconds (0.1).
  bool inertia = true;             ///< Keeps moving after a drag (true).
  float decelerationRate = 0.135f;  ///< Velocity left after a second (0.135).
  float scrollSensitivity = 30;    ///< Canvas units per wheel notch (30).
  Event<glm::vec2> onValueChanged;  ///< The normalised position, when it moved.

  glm::vec2 velocity() const { return velocity_; }
  void SetVelocity(const glm::vec2& v) { velocity_ = v; }
  void StopMovement() { velocity_ = {0, 0}; }
  bool dragging() const { return dragging_; }

  glm::vec2 normalizedPosition() const;
  float horizontalNormalizedPosition() const { return NormalizedPosition(0); }
  float verticalNormalizedPosition() const { return NormalizedPosition(1); }
  void SetNormalizedPosition(const glm::vec2& v);
  void SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
  void SetVerticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }
  void SetNormalizedPosition(float value, int axis);
  /// The viewport's rectangle, in its own local space.
  RectTransform* viewRect() const;

  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override;

  static void Describe(Fields<ScrollRect>& f);
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  const char* typeName() const override { return "ScrollRect"; }

 private:
  struct Bounds {
    glm::vec2 min{0}, max{0};
    glm::vec2 size() const { return max - min; }
    glm::vec2 center() const { return (min + max) * 0.5f; }
    friend bool operator==(const Bounds& a, const Bounds& b) {
      return a.min == b.min && a.max == b.max;
    }
  };
  float NormalizedPosition(int axis) const;
  void UpdateBounds();
  Bounds ContentBounds() const;
  glm::vec2 CalculateOffset(const glm::vec2& delta) const;
  void SetContentAnchoredPosition(glm::vec2 p);
  void UpdatePrevData();
  Camera* EventCamera() const;

  Bounds viewBounds_, contentBounds_, prevViewBounds_, prevContentBounds_;
  glm::vec2 velocity_{0};
  glm::vec2 prevPosition_{0};
  glm::vec2 pointerStartLocalCursor_{0};
  glm::vec2 contentStartPosition_{0};
  bool dragging_ = false;
  bool scrolling_ = false;
  bool hasPrev_ = false;
};

}  // namespace eng

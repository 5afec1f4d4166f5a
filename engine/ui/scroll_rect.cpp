/*
 * Scrolls a content rectangle by changing its anchored position, from drags, the wheel or a
 * normalised position. Everything is measured as boxes in the viewport's local space, cached by
 * UpdateBounds, which has to run before CalculateOffset or the normalised position can be trusted.
 * The pointer handlers move the content directly, while LateUpdate adds inertia and spring-back,
 * derives the drag velocity and reports changes. Begin-drag records the starting points that later
 * drag events measure from.
 */
#include "engine/ui/scroll_rect.h"

#include <cmath>

#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout_element.h"

namespace eng {

void ScrollRect::Describe(Fields<ScrollRect>& f) {
  f.Field("content", &ScrollRect::content);
  f.Field("viewport", &ScrollRect::viewport);
  f.Field("horizontal", &ScrollRect::horizontal);
  f.Field("vertical", &ScrollRect::vertical);
  f.Field("movementType", &ScrollRect::movementType);
  f.Field("elasticity", &ScrollRect::elasticity);
  f.Field("inertia", &ScrollRect::inertia);
  f.Field("decelerationRate", &ScrollRect::decelerationRate);
  f.Field("scrollSensitivity", &ScrollRect::scrollSensitivity);
  f.Field("onValueChanged", &ScrollRect::onValueChanged);
}

RectTransform* ScrollRect::viewRect() const {
  if (RectTransform* v = viewport.get()) return v;
  return GetComponent<RectTransform>();
}

Camera* ScrollRect::EventCamera() const { return Canvas::EventCameraOf(*this); }

ScrollRect::Bounds ScrollRect::ContentBounds() const {
  RectTransform* c = content.get();
  RectTransform* v = viewRect();
  if (!c || !v) return {};
  glm::vec3 corners[4];
  c->GetWorldCorners(corners);
  glm::mat4 toView = v->transform().worldToLocalMatrix();
  // Starts inside out so that the first corner sets both ends. Using all four corners gives an
  // upright box even when the content is rotated against the viewport.
  Bounds b{glm::vec2(kInfinity), glm::vec2(-kInfinity)};
  for (const glm::vec3& w : corners) {
    glm::vec2 p = glm::vec2(toView * glm::vec4(w, 1));
    b.min = glm::min(b.min, p);
    b.max = glm::max(b.max, p);
  }
  return b;
}

void ScrollRect::UpdateBounds() {
  RectTransform* v = viewRect();
  if (!v) return;
  Rect r = v->rect();
  viewBounds_ = {r.min(), r.max()};
  contentBounds_ = ContentBounds();
  RectTransform* c = content.get();
  if (!c) return;
  // Content smaller than the view counts as the view's size, around the content's pivot.
  glm::vec2 size = contentBounds_.size(), pos = contentBounds_.center();
  glm::vec2 excess = viewBounds_.size() - size;
  for (int a = 0; a < 2; ++a)
    if (excess[a] > 0) {
      // The pivot decides which side the padding goes to. With a view 100 wide and content from 0
      // to 60, the centre is 30 and the excess 40: pivot 0 moves the centre to 50, giving 0 to
      // 100, and pivot 1 moves it to 10, giving -40 to 60.
      pos[a] -= excess[a] * (c->pivot()[a] - 0.5f);
      size[a] = viewBounds_.size()[a];
    }
  contentBounds_ = {pos - size * 0.5f, pos + size * 0.5f};
}

// Returns the correction that closes the gap at an edge if the content were moved by `delta`; zero
// when there is none. With the view 0 to 100 and content 0 to 300, a delta of 20 opens a gap on
// the left and gives -20, and a delta of -220 leaves the right edge at 80 and gives 20.
glm::vec2 ScrollRect::CalculateOffset(const glm::vec2& delta) const {
  glm::vec2 offset(0);
  if (movementType == MovementType::Unrestricted) return offset;
  glm::vec2 mn = contentBounds_.min + delta, mx = contentBounds_.max + delta;
  if (horizontal) {
    float maxOffset = viewBounds_.max.x - mx.x;
    float minOffset = viewBounds_.min.x - mn.x;
    if (minOffset < -0.001f)
      offset.x = minOffset;
    else if (maxOffset > 0.001f)
      offset.x = maxOffset;
  }
  if (vertical) {
    float maxOffset = viewBounds_.max.y - mx.y;
    float minOffset = viewBounds_.min.y - mn.y;
    if (maxOffset > 0.001f)
      offset.y = maxOffset;
    else if (minOffset < -0.001f)
      offset.y = minOffset;
  }
  return offset;
}

void ScrollRect::SetContentAnchoredPosition(glm::vec2 p) {
  RectTransform* c = content.get();
  if (!c) return;
  // A locked axis keeps its present position, whatever the caller worked out for it.
  if (!horizontal) p.x = c->anchoredPosition().x;
  if (!vertical) p.y = c->anchoredPosition().y;
  if (p != c->anchoredPosition()) {
    c->SetAnchoredPosition(p);
    // The cached box must follow the move, since callers go on to compare against it.
    UpdateBounds();
  }
}

float ScrollRect::NormalizedPosition(int axis) const {
  // Refreshes the cached boxes although the method is const.
  auto* self = const_cast<ScrollRect*>(this);
  self->UpdateBounds();
  float content = contentBounds_.size()[axis], view = viewBounds_.size()[axis];
  // Nothing to scroll, so the division is avoided and the answer is one end or the other.
  if (content <= view || std::abs(content - view) < 1e-4f)
    return viewBounds_.min[axis] > contentBounds_.min[axis] ? 1.0f : 0.0f;
  // With the view 0 to 100 and content -50 to 250, this is 50 / (300 - 100) = 0.25.
  return (viewBounds_.min[axis] - contentBounds_.min[axis]) / (content - view);
}

glm::vec2 ScrollRect::normalizedPosition() const {
  return {NormalizedPosition(0), NormalizedPosition(1)};
}

void ScrollRect::SetNormalizedPosition(const glm::vec2& v) {
  SetNormalizedPosition(v.x, 0);
  SetNormalizedPosition(v.y, 1);
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
  RectTransform* c = content.get();
  if (!c) return;
  // Pending layout could still change the content's size, and the hidden length below depends on
  // it.
  LayoutRebuilder::RebuildQueued();
  UpdateBounds();
  float hidden = contentBounds_.size()[axis] - viewBounds_.size()[axis];
  // The inverse of NormalizedPosition: with 200 units hidden and a value of 0.25, the content's
  // lower edge goes 50 below the view's. The value is not clamped, so one outside 0 to 1 goes past
  // an edge.
  float contentMin = viewBounds_.min[axis] - value * hidden;
  float target = c->anchoredPosition()[axis] + contentMin - contentBounds_.min[axis];
  glm::vec2 p = c->anchoredPosition();
  if (std::abs(p[axis] - target) > 0.01f) {
    p[axis] = target;
    c->SetAnchoredPosition(p);
    // Otherwise inertia would carry the content away from the position just set.
    velocity_[axis] = 0;
    UpdateBounds();
  }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
  if (e.button != 0) return;
  velocity_ = {0, 0};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (e.button != 0 || !content) return;
  UpdateBounds();
  RectTransform* v = viewRect();
  pointerStartLocalCursor_ = {0, 0};
  if (!v || !v->ScreenPointToLocalPoint(e.position, EventCamera(), pointerStartLocalCursor_))
    return;
  contentStartPosition_ = content->anchoredPosition();
  // Set last: if the pointer cannot be mapped into the viewport, no drag starts from this event
  // and the starting points are not relied on.
  dragging_ = true;
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
  if (e.button != 0) return;
  // The velocity is kept, and LateUpdate carries on from it.
  dragging_ = false;
}

namespace {
// Dampens a pull past an edge; the result keeps the sign and stays below the view's size. A pull
// of 50 in a view of 100 gives (1 - 1 / 1.275) * 100, about 21.6.
float RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0;
  return (1 - (1 / ((std::abs(overStretching) * 0.55f / viewSize) + 1))) * viewSize *
         (overStretching < 0 ? -1.0f : 1.0f);
}
}  // namespace

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!dragging_ || e.button != 0 || !content) return;
  RectTransform* v = viewRect();
  glm::vec2 local;
  if (!v || !v->ScreenPointToLocalPoint(e.position, EventCamera(), local)) return;
  UpdateBounds();
  // Measured from the start of the drag, not from the last event, so no error builds up and the
  // content returns when the pointer does.
  glm::vec2 position = contentStartPosition_ + (local - pointerStartLocalCursor_);
  glm::vec2 offset = CalculateOffset(position - content->anchoredPosition());
  position += offset;
  if (movementType == MovementType::Elastic) {
    // The offset has just put the content back at the edge; subtracting the damped part lets it
    // out again by less than the pointer moved.
    if (offset.x != 0) position.x -= RubberDelta(offset.x, viewBounds_.size().x);
    if (offset.y != 0) position.y -= RubberDelta(offset.y, viewBounds_.size().y);
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnScroll(PointerEventData& e) {
  if (!content) return;
  UpdateBounds();
  glm::vec2 delta = e.scrollDelta;
  // The wheel's "up" shows what is above: the content moves down.
  delta.y *= -1;
  if (vertical && !horizontal) {
    // With one axis enabled, the stronger wheel direction drives it, so a sideways wheel can
    // scroll a vertical list.
    if (std::abs(delta.x) > std::abs(delta.y)) delta.y = delta.x;
    delta.x = 0;
  }
  if (horizontal && !vertical) {
    if (std::abs(delta.y) > std::abs(delta.x)) delta.x = delta.y;
    delta.y = 0;
  }
  scrolling_ = true;
  glm::vec2 position = content->anchoredPosition() + delta * scrollSensitivity;
  // Only clamped content is held back here; elastic content may pass the edge and is pulled back
  // in LateUpdate.
  if (movementType == MovementType::Clamped)
    position += CalculateOffset(position - content->anchoredPosition());
  SetContentAnchoredPosition(position);
  e.Use();
}

// Makes the next LateUpdate record a fresh baseline without raising onValueChanged.
void ScrollRect::OnEnable() { hasPrev_ = false; }

void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity_ = {0, 0};
}

void ScrollRect::UpdatePrevData() {
  prevPosition_ = content ? content->anchoredPosition() : glm::vec2(0);
  prevViewBounds_ = viewBounds_;
  prevContentBounds_ = contentBounds_;
  hasPrev_ = true;
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content.get();
  if (!c) return;
  LayoutRebuilder::RebuildQueued();
  UpdateBounds();
  const float dt = Time::unscaledDeltaTime();
  glm::vec2 offset = CalculateOffset({0, 0});
  // Guards the division by `dt` below.
  if (dt > 0) {
    if (!dragging_ && (offset != glm::vec2(0) || velocity_ != glm::vec2(0))) {
      glm::vec2 position = c->anchoredPosition();
      for (int axis = 0; axis < 2; ++axis) {
        if (movementType == MovementType::Elastic && offset[axis] != 0) {
          float speed = velocity_[axis];
          // A wheel step this frame makes the spring three times slower, so it works less strongly
          // against the wheel.
          float smooth = scrolling_ ? elasticity * 3 : elasticity;
          position[axis] = SmoothDamp(c->anchoredPosition()[axis],
                                      c->anchoredPosition()[axis] + offset[axis], speed,
                                      std::max(smooth, 1e-4f), kInfinity, dt);
          // Small speeds are cut to zero; they would otherwise fade without ever ending.
          if (std::abs(speed) < 1) speed = 0;
          velocity_[axis] = speed;
        } else if (inertia) {
          // Raising the rate to `dt` makes the decay independent of the frame rate: at 0.135, a
          // velocity of 1000 falls to about 367 after half a second, however many frames that
          // takes.
          velocity_[axis] *= std::pow(decelerationRate, dt);
          if (std::abs(velocity_[axis]) < 1) velocity_[axis] = 0;
          position[axis] += velocity_[axis] * dt;
        } else {
          velocity_[axis] = 0;
        }
      }
      if (movementType == MovementType::Clamped)
        position += CalculateOffset(position - c->anchoredPosition());
      SetContentAnchoredPosition(position);
    }
    if (dragging_ && inertia) {
      glm::vec2 newVelocity = (c->anchoredPosition() - prevPosition_) / dt;
      // Blends the measured speed in gradually to even out jumps between frames: a frame of 0.02 s
      // counts for 20%, and one of 0.1 s or longer replaces the old value.
      velocity_ = glm::mix(velocity_, newVelocity, std::min(dt * 10, 1.0f));
    }
  }
  if (!hasPrev_ || !(viewBounds_ == prevViewBounds_) || !(contentBounds_ == prevContentBounds_) ||
      c->anchoredPosition() != prevPosition_) {
    bool first = !hasPrev_;
    // Stored before the event is raised, so a listener that moves the content is noticed as a new
    // change on the next frame.
    UpdatePrevData();
    if (!first) onValueChanged.Invoke(normalizedPosition());
  }
  scrolling_ = false;
}

}  // namespace eng

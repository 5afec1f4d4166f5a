/*
 * Turns touches into axis and button values on the input system's custom controller. While a
 * control is free, its Update looks for a finger that began on its rectangle this frame; once it
 * has one, it follows that id until the touch ends or disappears. The id lives in finger_, with -1
 * for free, and values go out through each class's Set.
 */
#include "engine/ui/touch_controls.h"

#include <glm/geometric.hpp>

#include "engine/content/fields.h"
#include "engine/input/controller.h"
#include "engine/input/input_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace eng {

namespace {

const Touch* FindTouch(const InputSystem& input, int finger) {
  for (const Touch& t : input.touches())
    if (t.fingerId == finger) return &t;
  return nullptr;
}

const Camera* EventCamera(const Component& c) {
  const Canvas* canvas = c.GetComponentInParent<Canvas>();
  return canvas ? canvas->eventCamera() : nullptr;
}

/// A finger that started on the control this frame, or -1.
int NewFingerOn(const InputSystem& input, const RectTransform& rect, const Camera* camera) {
  for (const Touch& t : input.touches())
    if (t.phase == TouchPhase::Began && rect.ContainsScreenPoint(t.position, camera))
      return t.fingerId;
  return -1;
}

}  // namespace

void TouchStick::Describe(Fields<TouchStick>& f) {
  f.Field("horizontalElement", &TouchStick::horizontalElement);
  f.Field("verticalElement", &TouchStick::verticalElement);
  f.Field("radius", &TouchStick::radius);
  f.Field("knob", &TouchStick::knob);
}

void TouchStick::Set(glm::vec2 v) {
  value_ = v;
  if (InputSystem* input = Input::system()) {
    input->custom().SetAxisValue(horizontalElement, v.x);
    input->custom().SetAxisValue(verticalElement, v.y);
  }
  // The knob moves by the same value scaled back up: with radius 90, a value of (0.5, 0) puts it
  // at (45, 0).
  if (RectTransform* k = knob.get()) k->SetAnchoredPosition(v * radius);
}

void TouchStick::Update() {
  InputSystem* input = Input::system();
  auto* rect = GetComponent<RectTransform>();
  if (!input || !rect) return;
  const Camera* camera = EventCamera(*this);
  if (finger_ < 0) finger_ = NewFingerOn(*input, *rect, camera);
  if (finger_ < 0) return;
  const Touch* t = FindTouch(*input, finger_);
  // A finger no longer in the touch list counts as lifted, so a missed Ended phase cannot leave
  // the stick deflected.
  if (!t || t->phase == TouchPhase::Ended) {
    finger_ = -1;
    Set(glm::vec2(0));
    return;
  }
  glm::vec2 local(0);
  // Without a usable point or radius the last value stays and the finger remains held.
  if (!rect->ScreenPointToLocalPoint(t->position, camera, local) || radius <= 0) return;
  // The offset from the rectangle's centre, in canvas units.
  const Rect r = rect->rect();
  // With radius 90, a finger 45 units right of the centre gives (0.5, 0); one 180 units right
  // gives (2, 0), which the next step shortens to (1, 0).
  glm::vec2 v = (local - glm::vec2(r.x + r.width / 2, r.y + r.height / 2)) / radius;
  if (const float len = glm::length(v); len > 1) v /= len;
  Set(v);
}

void TouchStick::OnDisable() {
  finger_ = -1;
  Set(glm::vec2(0));
}

void TouchButton::Describe(Fields<TouchButton>& f) { f.Field("element", &TouchButton::element); }

void TouchButton::Set(bool down) {
  if (InputSystem* input = Input::system()) input->custom().SetButtonValue(element, down);
}

void TouchButton::Update() {
  InputSystem* input = Input::system();
  auto* rect = GetComponent<RectTransform>();
  if (!input || !rect) return;
  if (finger_ < 0) {
    finger_ = NewFingerOn(*input, *rect, EventCamera(*this));
    if (finger_ >= 0) Set(true);
    // The end of the touch is first checked on the next Update, so a press is not released in the
    // same call.
    return;
  }
  const Touch* t = FindTouch(*input, finger_);
  if (!t || t->phase == TouchPhase::Ended) {
    finger_ = -1;
    Set(false);
  }
}

void TouchButton::OnDisable() {
  if (finger_ < 0) return;
  finger_ = -1;
  Set(false);
}

}  // namespace eng

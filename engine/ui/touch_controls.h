#pragma once
// On-screen touch controls that feed the input system's touch controller, so that gameplay reads
// the same actions as from a keyboard or pad. A finger that starts on a control is held by it
// until it lifts; a hidden control lets go at once.
//
//   TouchStick: a round area; the finger's offset from its centre, divided by `radius` (canvas
//   units) and held within the unit circle, is the value of its two axes. An optional knob
//   follows the finger.
//   TouchButton: held down while its finger stays down.
#include <string>

#include <glm/vec2.hpp>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {

class RectTransform;

class TouchStick : public Behaviour {
 public:
  std::string horizontalElement = "Stick Horizontal";
  std::string verticalElement = "Stick Vertical";
  float radius = 90;        ///< Canvas units from the centre to full deflection (90).
  Ref<RectTransform> knob;  ///< Moved with the finger; none for no knob.

  glm::vec2 value() const { return value_; }
  bool held() const { return finger_ >= 0; }

  void Update() override;
  void OnDisable() override;
  const char* typeName() const override { return "TouchStick"; }
  static void Describe(Fields<TouchStick>& f);

 private:
  void Set(glm::vec2 v);
  int finger_ = -1;
  glm::vec2 value_{0};
};

class TouchButton : public Behaviour {
 public:
  std::string element;  ///< The touch controller's button, e.g. "Interact Button".

  bool held() const { return finger_ >= 0; }

  void Update() override;
  void OnDisable() override;
  const char* typeName() const override { return "TouchButton"; }
  static void Describe(Fields<TouchButton>& f);

 private:
  void Set(bool down);
  int finger_ = -1;
};

}  // namespace eng

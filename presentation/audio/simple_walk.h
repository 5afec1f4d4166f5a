#pragma once
// The walk bounce of a walking unit: while it moves, its model bounces on a curve, and each
// bounce's ground contact is an event (the unit's step sounds listen to it).
#include <glm/vec3.hpp>

#include "engine/content/animation_curve.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace eng {
class Transform;
}

namespace vostamar {

class SimpleWalk : public eng::Behaviour {
 public:
  eng::Ref<eng::Behaviour> rvo;            ///< The unit's avoidance agent (not read).
  eng::Ref<eng::Transform> animationRoot;  ///< The child that bounces.
  float bounceHeight = 0.5f;
  eng::AnimationCurve bounceCurve;  ///< Height over one bounce cycle (0..1 of the cycle).
  float bounceSpeed = 1;            ///< Bounce cycles per second.
  float bounceClock = 0;
  float clockDelta = 0;                ///< The clock's advance in this frame.
  float velocitySqrtDeadzone = 0.15f;  ///< Squared speed up to which the unit stands.
  eng::Event<> onGroundContact;
  float lastGroundContactTimeStamp = 0;
  glm::vec3 initialRootPos{0};
  bool needsReset = true;
  glm::vec3 lastPosition{0};

  const char* typeName() const override { return "SimpleWalk"; }
  void Start() override;
  void OnEnable() override;
  void Update() override;
  static void Describe(eng::Fields<SimpleWalk>& f);

 private:
  bool started_ = false;
};

}  // namespace vostamar

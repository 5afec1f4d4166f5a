#pragma once
// Appear and lifetime behaviours: shrink away and go, a button bump, a kick of a rigid body, a
// timed detachment, and an event per lost health segment.
#include <vector>

#include "engine/content/animation_curve.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {
class RectTransform;
class Transform;
}  // namespace eng

namespace vostamar {

class Hp;

/// Scales by curve(time / duration) x the scale it had, then destroys its object.
class AnimateSizeAndDestroy : public eng::Behaviour {
 public:
  eng::AnimationCurve animationCurve;
  float duration = 1;
  glm::vec3 initialScale{1};
  static void Describe(eng::Fields<AnimateSizeAndDestroy>& f);
  void Start() override;
  const char* typeName() const override { return "AnimateSizeAndDestroy"; }

 private:
  eng::Coroutine AnimateScale();
};

/// When enabled, its rects pop from 0 to scale 1 over 0.3 s with an overshoot.
class UIButtonBump : public eng::Behaviour {
 public:
  std::vector<eng::Ref<eng::RectTransform>> _rectTransforms;
  static void Describe(eng::Fields<UIButtonBump>& f);
  void OnEnable() override;
  const char* typeName() const override { return "UIButtonBump"; }
};

/// For an authored animation event: deactivates the parent of its object.
class DisableAfterAnimation : public eng::Behaviour {
 public:
  void DisableObject();
  static void Describe(eng::Fields<DisableAfterAnimation>& f);
  const char* typeName() const override { return "DisableAfterAnimation"; }
};

/// Kicks its rigid body once: a random direction in the all-positive octant (or, with a negative
/// magnitude, the all-negative one) for both the velocity and the angular velocity.
class GiveRandomPhysicsImpulseOnEnable : public eng::Behaviour {
 public:
  float velRange = 10;
  float angVelRange = 90;
  static void Describe(eng::Fields<GiveRandomPhysicsImpulseOnEnable>& f);
  void Start() override;
  const char* typeName() const override { return "GiveRandomPhysicsImpulseOnEnable"; }
};

/// Detaches itself for `lifetime` seconds, keeping its world pose, then goes back under its old
/// parent (and hides, when that is active).
class TimedUnparent : public eng::Behaviour {
 public:
  float lifetime = 1;
  eng::Ref<eng::Transform> oldParent;
  float timer = 0;
  bool start = false;
  static void Describe(eng::Fields<TimedUnparent>& f);
  void OnEnable() override;
  void Update() override;
  const char* typeName() const override { return "TimedUnparent"; }
};

/// Raises `onHealthSegmentLost` once for each health segment lost; healing never re-arms a
/// segment. Fewer than 1 segment is refused at start, and an object without hit points to lose
/// (maximum 0) stays inert.
class TriggerOnHealthLoss : public eng::Behaviour {
 public:
  eng::Ref<Hp> healthToMonitor;
  int healthSegments = 4;
  eng::Event<> onHealthSegmentLost;
  float healthSegmentSize = 0;
  int previousSegments = 0;
  static void Describe(eng::Fields<TriggerOnHealthLoss>& f);
  void Start() override;
  void Update() override;
  const char* typeName() const override { return "TriggerOnHealthLoss"; }

 private:
  bool armed_ = false;
};

}  // namespace vostamar

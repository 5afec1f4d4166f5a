#pragma once
// One-shot animations: each plays once per Trigger, from its beginning (a trigger while one runs
// restarts it), on the transform it names. A trigger on an inactive object does nothing. The pose
// they start from is recorded when the component starts, or at the first trigger when that comes
// first.
#include "engine/content/animation_curve.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {
class Transform;
}

namespace vostamar {

class OneShotAnimationBase : public eng::Behaviour {
 public:
  float duration = 1;  ///< Seconds (1).

  /// Plays the animation from its beginning.
  virtual void Trigger();

  static void Describe(eng::Fields<OneShotAnimationBase>& f);
  void Start() override;

 protected:
  /// The pose the animation starts from.
  virtual void Record() = 0;
  virtual eng::Coroutine Animate() = 0;
  /// Normalised time, 0 when the duration is 0.
  float Normalised(float timer) const {
    return duration > 0 ? eng::Clamp01(timer / duration) : 0.0f;
  }
  void EnsureRecorded();

 private:
  bool recorded_ = false;
  eng::CoroutineHandle running_;
};

/// Turns from the recorded local rotation towards a target rotation along the curve.
class FromToAnimation : public OneShotAnimationBase {
 public:
  eng::AnimationCurve curve;
  glm::vec3 eulerTargetRotation{0};
  eng::Ref<eng::Transform> transformToAnimate;
  glm::quat initialRotation{1, 0, 0, 0};
  glm::quat targetRotation{1, 0, 0, 0};

  static void Describe(eng::Fields<FromToAnimation>& f);
  const char* typeName() const override { return "FromToAnimation"; }

 protected:
  void Record() override;
  eng::Coroutine Animate() override;
};

/// Moves from the recorded local position towards a local target along the curve.
class PositionAnimation : public OneShotAnimationBase {
 public:
  eng::AnimationCurve curve;
  glm::vec3 targetPosition{0};
  eng::Ref<eng::Transform> transformToAnimate;
  glm::vec3 initialPosition{0};

  static void Describe(eng::Fields<PositionAnimation>& f);
  const char* typeName() const override { return "PositionAnimation"; }

 protected:
  void Record() override;
  eng::Coroutine Animate() override;
};

/// Scales uniformly from the recorded scale towards a target along the curve; with
/// `playOnStart` it grows from 0 when the component starts.
class ScaleAnimation : public OneShotAnimationBase {
 public:
  eng::AnimationCurve curve;
  float targetScale = 1;
  eng::Ref<eng::Transform> transformToAnimate;
  bool playOnStart = false;
  float initialScale = 1;

  static void Describe(eng::Fields<ScaleAnimation>& f);
  void Start() override;
  const char* typeName() const override { return "ScaleAnimation"; }

 protected:
  void Record() override;
  eng::Coroutine Animate() override;
};

/// Spins linearly by `spinRotation` degrees over the duration, then snaps back.
class SpinAnimation : public OneShotAnimationBase {
 public:
  eng::AnimationCurve curve;  ///< Not read: the spin is linear.
  glm::vec3 spinRotation{0};
  eng::Ref<eng::Transform> transformToAnimate;
  glm::quat initialRotation{1, 0, 0, 0};
  glm::quat targetRotation{1, 0, 0, 0};

  static void Describe(eng::Fields<SpinAnimation>& f);
  const char* typeName() const override { return "SpinAnimation"; }

 protected:
  void Record() override;
  eng::Coroutine Animate() override;
};

}  // namespace vostamar

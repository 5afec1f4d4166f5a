/*
 * Runs the trigger-and-replay cycle shared by four transform animations. The base takes the
 * starting pose once, through Record, and Trigger cancels the running coroutine before it starts a
 * new Animate, so two runs of one component do not write the transform in turns. Each Animate
 * keeps its own timer, writes one blended pose per frame and ends early if the transform is gone.
 * Because the pose is taken once, later triggers start from that same pose even if something else
 * has moved the object since.
 */
#include "presentation/animation/one_shot_animation.h"

#include <cmath>

#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace vostamar {

namespace {

// Blends component by component and renormalises. A quaternion and its negative are the same
// rotation, so b is negated when the dot product is below 0 to take the shorter way round. The
// clamp holds a curve that overshoots 1 at b, and a sum too short to normalise falls back to a.
glm::quat Nlerp(const glm::quat& a, glm::quat b, float t) {
  t = eng::Clamp01(t);
  if (glm::dot(a, b) < 0) b = -b;
  glm::quat q = a * (1 - t) + b * t;
  const float len = std::sqrt(glm::dot(q, q));
  return len > 1e-8f ? q / len : a;
}

float Wrap360(float degrees) {
  // fmod keeps the sign of its input, hence the correction below: 450 gives 90, while -90 stays
  // -90 and becomes 270.
  degrees = std::fmod(degrees, 360.0f);
  return degrees < 0 ? degrees + 360.0f : degrees;
}

}  // namespace

void OneShotAnimationBase::Describe(eng::Fields<OneShotAnimationBase>& f) {
  f.Field("duration", &OneShotAnimationBase::duration);
}

void OneShotAnimationBase::EnsureRecorded() {
  if (recorded_) return;
  // Recording is attempted once. If the transform is unset at that moment, the default initial
  // pose stays for good.
  recorded_ = true;
  Record();
}

void OneShotAnimationBase::Start() { EnsureRecorded(); }

void OneShotAnimationBase::Trigger() {
  // This test comes before the recording, so an ignored trigger does not fix the starting pose.
  if (!gameObject().activeInHierarchy()) return;
  EnsureRecorded();
  StopCoroutine(running_);
  running_ = StartCoroutine(Animate());
}

// ---- FromToAnimation ----------------------------------------------------------------------------

void FromToAnimation::Describe(eng::Fields<FromToAnimation>& f) {
  f.Base<OneShotAnimationBase>();
  f.Field("curve", &FromToAnimation::curve);
  f.Field("eulerTargetRotation", &FromToAnimation::eulerTargetRotation);
  f.Field("transformToAnimate", &FromToAnimation::transformToAnimate);
}

void FromToAnimation::Record() {
  if (eng::Transform* t = transformToAnimate.get()) initialRotation = t->localRotation();
  // The Euler target is converted here, so changing eulerTargetRotation after the recording has no
  // effect.
  targetRotation = eng::QuatFromEuler(eulerTargetRotation);
}

eng::Coroutine FromToAnimation::Animate() {
  // The run holds its own reference, so reassigning transformToAnimate affects only the next
  // trigger. It is tested again after each wait because the transform may be destroyed between
  // frames.
  eng::Ref<eng::Transform> target = transformToAnimate;
  if (!target) co_return;
  target->SetLocalRotation(initialRotation);
  float timer = 0;
  while (timer < duration) {
    if (!target) co_return;
    target->SetLocalRotation(
        Nlerp(initialRotation, targetRotation, curve.Evaluate(Normalised(timer))));
    timer += eng::Time::deltaTime();
    co_await eng::NextFrame();
  }
  // The loop ends without drawing the moment at which timer passes duration, so the end pose is
  // written here. With a duration of 0 the loop is skipped and the target pose comes at once.
  if (target) target->SetLocalRotation(Nlerp(initialRotation, targetRotation, curve.Evaluate(1)));
}

// ---- PositionAnimation --------------------------------------------------------------------------

void PositionAnimation::Describe(eng::Fields<PositionAnimation>& f) {
  f.Base<OneShotAnimationBase>();
  f.Field("curve", &PositionAnimation::curve);
  f.Field("targetPosition", &PositionAnimation::targetPosition);
  f.Field("transformToAnimate", &PositionAnimation::transformToAnimate);
}

void PositionAnimation::Record() {
  if (eng::Transform* t = transformToAnimate.get()) initialPosition = t->localPosition();
}

eng::Coroutine PositionAnimation::Animate() {
  eng::Ref<eng::Transform> target = transformToAnimate;
  if (!target) co_return;
  target->SetLocalPosition(initialPosition);
  float timer = 0;
  while (timer < duration) {
    if (!target) co_return;
    // The clamp cuts off any overshoot of the curve. From 2 to 6, a curve value of 0.5 gives 4 and
    // a value of 1.2 still gives 6.
    const float k = eng::Clamp01(curve.Evaluate(Normalised(timer)));
    target->SetLocalPosition(initialPosition + (targetPosition - initialPosition) * k);
    timer += eng::Time::deltaTime();
    co_await eng::NextFrame();
  }
  if (target)
    target->SetLocalPosition(initialPosition +
                             (targetPosition - initialPosition) * eng::Clamp01(curve.Evaluate(1)));
}

// ---- ScaleAnimation -----------------------------------------------------------------------------

void ScaleAnimation::Describe(eng::Fields<ScaleAnimation>& f) {
  f.Base<OneShotAnimationBase>();
  f.Field("curve", &ScaleAnimation::curve);
  f.Field("targetScale", &ScaleAnimation::targetScale);
  f.Field("transformToAnimate", &ScaleAnimation::transformToAnimate);
  f.Field("playOnStart", &ScaleAnimation::playOnStart);
}

void ScaleAnimation::Record() {
  // Only x is read, and Animate writes it to all three axes, so a non-uniform scale becomes
  // uniform once the animation plays.
  if (eng::Transform* t = transformToAnimate.get()) initialScale = t->localScale().x;
}

void ScaleAnimation::Start() {
  OneShotAnimationBase::Start();
  if (!playOnStart) return;
  // This must follow the base Start: the pose is recorded by then, so Trigger does not record
  // again and overwrite the 0. Later triggers grow from 0 as well.
  initialScale = 0;
  Trigger();
}

eng::Coroutine ScaleAnimation::Animate() {
  eng::Ref<eng::Transform> target = transformToAnimate;
  if (!target) co_return;
  target->SetLocalScale(glm::vec3(initialScale));
  float timer = 0;
  for (;;) {
    if (!target) co_return;
    const float k = eng::Clamp01(curve.Evaluate(Normalised(timer)));
    target->SetLocalScale(glm::vec3(initialScale + (targetScale - initialScale) * k));
    // The end is tested after drawing, so with a positive duration the pass that reaches it has
    // already written the curve's value at 1.
    if (timer >= duration) co_return;
    timer += eng::Time::deltaTime();
    co_await eng::NextFrame();
  }
}

// ---- SpinAnimation ------------------------------------------------------------------------------

void SpinAnimation::Describe(eng::Fields<SpinAnimation>& f) {
  f.Base<OneShotAnimationBase>();
  f.Field("curve", &SpinAnimation::curve);
  f.Field("spinRotation", &SpinAnimation::spinRotation);
  f.Field("transformToAnimate", &SpinAnimation::transformToAnimate);
}

void SpinAnimation::Record() {
  if (eng::Transform* t = transformToAnimate.get()) initialRotation = t->localRotation();
  targetRotation = initialRotation;
}

eng::Coroutine SpinAnimation::Animate() {
  eng::Ref<eng::Transform> target = transformToAnimate;
  if (!target) co_return;
  target->SetLocalRotation(initialRotation);
  glm::vec3 start = eng::EulerFromQuat(initialRotation);
  start = {Wrap360(start.x), Wrap360(start.y), Wrap360(start.z)};
  float timer = 0;
  while (timer < duration) {
    if (!target) co_return;
    // Adding angles instead of blending quaternions allows more than half a turn: a y spin of 720
    // has added 360 degrees at half time and makes two full turns.
    target->SetLocalRotation(eng::QuatFromEuler(start + spinRotation * Normalised(timer)));
    timer += eng::Time::deltaTime();
    co_await eng::NextFrame();
  }
  // Restores the recorded quaternion itself, so no error from the Euler conversion builds up over
  // repeated spins.
  if (target) target->SetLocalRotation(initialRotation);
}

}  // namespace vostamar

/*
 * Drives a uniform scale from a curve, one step per frame, and supplies the number and curve maths
 * for count-ups, pops and bumps.
 */
#include "engine/ui/ui_animation.h"

#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace eng {

Coroutine ScaleByCurve(Ref<Transform> target, AnimationCurve curve, float duration,
                       bool scaledTime) {
  float elapsed = 0;
  // A duration of 0 or less skips the loop and goes straight to scale 1.
  while (elapsed < duration) {
    Transform* t = target.get();
    if (!t) co_return;
    const float s = curve.Evaluate(Clamp01(elapsed / duration));
    t->SetLocalScale(glm::vec3(s));
    co_await NextFrame{};
    elapsed += scaledTime ? Time::deltaTime() : Time::unscaledDeltaTime();
  }
  if (Transform* t = target.get()) t->SetLocalScale(glm::vec3(1));
}

int CountUpValue(int from, int to, float t) {
  // Subtracting in double keeps widely separated int endpoints from overflowing.
  return RoundToInt(static_cast<double>(from) +
                    (static_cast<double>(to) - from) * static_cast<double>(Clamp01(t)));
}

AnimationCurve PopCurve(float overshoot, float peakTime) {
  // The starting slope is 1.5 times the average rise to the peak; the defaults give 1.15 / 0.6 *
  // 1.5 = 2.875. peakTime must therefore not be 0.
  return AnimationCurve({{0, 0, 0, overshoot / peakTime * 1.5f},
                         {peakTime, overshoot, 0, 0},
                         {1, 1, 0, 0}});
}

AnimationCurve BumpCurve(float peak, float peakTime) {
  return AnimationCurve({{0, 1, 0, 0}, {peakTime, peak, 0, 0}, {1, 1, 0, 0}});
}

}  // namespace eng

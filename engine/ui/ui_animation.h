#pragma once
// Small curve-driven animations for screens: an element popping in or bumping (a uniform scale
// that follows a curve over a time and ends at 1), and the count-up of a number. Score screens
// run them on unscaled time, so they play over a frozen game.
#include "engine/content/animation_curve.h"
#include "engine/core/coroutine.h"
#include "engine/core/object.h"

namespace eng {

class Transform;

/// Scales `target` uniformly by curve(clamp01(elapsed / duration)) each frame, from elapsed 0,
/// until `duration` has passed; then scale 1. Unscaled time unless `scaledTime`. A destroyed
/// target ends the animation.
Coroutine ScaleByCurve(Ref<Transform> target, AnimationCurve curve, float duration,
                       bool scaledTime = false);

/// The number shown at normalised time `t` while counting from `from` to `to`:
/// from + (to - from) * clamp01(t), to the nearest integer with halves to even.
int CountUpValue(int from, int to, float t);

/// Ready-made curves: a pop from 0 over `overshoot` back to 1 (0 -> 1.15 -> 1), a bump from 1 over
/// `peak` back to 1, both peaking at `peakTime` of 0..1.
AnimationCurve PopCurve(float overshoot = 1.15f, float peakTime = 0.6f);
AnimationCurve BumpCurve(float peak = 1.12f, float peakTime = 0.35f);

}  // namespace eng

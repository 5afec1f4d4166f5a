/*
 * Stores keys in time order and blends between neighbours with cubic Hermite segments. Evaluate
 * first folds a time outside the keys into their span when the curve wraps, then EvaluateInside
 * finds the segment and computes the value. The binary searches depend on the order that SetKeys
 * and AddKey keep.
 */
#include "engine/content/animation_curve.h"

#include <algorithm>
#include <cmath>

namespace eng {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) { SetKeys(std::move(keys)); }

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // Equal times would divide by zero below, so one key with v0 remains and v1 is dropped.
  if (t0 == t1) return AnimationCurve({Keyframe{t0, v0, 0, 0}});
  float slope = (v1 - v0) / (t1 - t0);
  return AnimationCurve({Keyframe{t0, v0, 0, slope}, Keyframe{t1, v1, slope, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  if (t0 == t1) return AnimationCurve({Keyframe{t0, v0, 0, 0}});
  return AnimationCurve({Keyframe{t0, v0, 0, 0}, Keyframe{t1, v1, 0, 0}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
  return AnimationCurve({Keyframe{t0, value, 0, 0}, Keyframe{t1, value, 0, 0}});
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
  keys_ = std::move(keys);
  // Keys of equal time keep their given order, which makes a jump between their values possible.
  // AddKey refuses such duplicates.
  std::stable_sort(keys_.begin(), keys_.end(),
                   [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

int AnimationCurve::AddKey(const Keyframe& key) {
  auto it = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                             [](const Keyframe& k, float t) { return k.time < t; });
  if (it != keys_.end() && it->time == key.time) return -1;
  it = keys_.insert(it, key);
  return static_cast<int>(it - keys_.begin());
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0;
  const float first = keys_.front().time, span = keys_.back().time - first;
  if (wrap_ != CurveWrapMode::Clamp && span > 0 && std::isfinite(time) &&
      (time < first || time > keys_.back().time)) {
    // Wrapped in double: far from the keys a float's own steps grow past the curve's span.
    const double period = wrap_ == CurveWrapMode::Loop ? span : 2.0 * span;
    // With keys from 0 to 2, Loop turns -0.5 into 1.5. PingPong has a period of 4, so 3 is
    // mirrored to 1 and -0.5 becomes 3.5, then 0.5.
    double local = std::fmod(static_cast<double>(time) - first, period);
    if (local < 0) local += period;
    if (wrap_ == CurveWrapMode::PingPong && local > span) local = period - local;
    return EvaluateInside(first + static_cast<float>(local));
  }
  return EvaluateInside(time);
}

float AnimationCurve::EvaluateInside(float time) const {
  if (time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  // Finds the first key later than the time; the segment runs from the key before it.
  auto it = std::upper_bound(keys_.begin(), keys_.end(), time,
                             [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& b = *it;
  const Keyframe& a = *(it - 1);
  float dt = b.time - a.time;
  if (dt <= 0) return b.value;
  float s = (time - a.time) / dt;
  float s2 = s * s, s3 = s2 * s;
  float h00 = 2 * s3 - 3 * s2 + 1;
  float h10 = s3 - 2 * s2 + s;
  float h01 = -2 * s3 + 3 * s2;
  float h11 = s3 - s2;
  // Tangents are slopes per unit of time, so dt scales them to the segment's 0 to 1 range.
  // Halfway, both values weigh 0.5 and the scaled tangents 0.125 and -0.125.
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace eng

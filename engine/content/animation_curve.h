#pragma once
// Keyframed curves: cubic Hermite segments between keys. Outside the keys a curve holds its end
// values (Clamp), starts again from its first key (Loop) or runs back and forth (PingPong).
#include <vector>

namespace eng {

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;   ///< Slope arriving at the key (value per unit of time).
  float outTangent = 0;  ///< Slope leaving the key.

  friend bool operator==(const Keyframe& a, const Keyframe& b) {
    return a.time == b.time && a.value == b.value && a.inTangent == b.inTangent &&
           a.outTangent == b.outTangent;
  }
};

/// What a curve does outside its keys.
enum class CurveWrapMode { Clamp, Loop, PingPong };

class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys);

  /// Straight line from (t0, v0) to (t1, v1).
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  /// Flat tangents at both ends: slow start, slow finish.
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
  static AnimationCurve Constant(float t0, float t1, float value);

  /// 0 with no keys. Outside the keys: the first/last value (Clamp), or the time brought into
  /// the keys' span by the wrap mode, on either side and at any distance.
  float Evaluate(float time) const;

  CurveWrapMode wrapMode() const { return wrap_; }
  void SetWrapMode(CurveWrapMode mode) { wrap_ = mode; }

  const std::vector<Keyframe>& keys() const { return keys_; }
  int length() const { return static_cast<int>(keys_.size()); }
  /// Inserts in time order; returns the index, or -1 when a key at that time exists.
  int AddKey(const Keyframe& key);
  int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0, 0}); }
  /// Replaces every key (sorted by time).
  void SetKeys(std::vector<Keyframe> keys);

  friend bool operator==(const AnimationCurve& a, const AnimationCurve& b) {
    return a.keys_ == b.keys_ && a.wrap_ == b.wrap_;
  }

 private:
  float EvaluateInside(float time) const;
  std::vector<Keyframe> keys_;
  CurveWrapMode wrap_ = CurveWrapMode::Clamp;
};

}  // namespace eng

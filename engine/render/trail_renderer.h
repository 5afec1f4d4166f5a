#pragma once
// A ribbon left behind a moving object: while emitting, the object's position is recorded each
// time it has moved `minVertexDistance` from the last point, and each point fades out `time`
// seconds after it was laid. The ribbon faces the main camera; along it (0 at the object, 1 at
// the oldest end) its width is `widthCurve` × `widthMultiplier` and its colour `colorGradient`.
// Clear() drops every point (a pooled projectile fired again starts a fresh trail).
#include <vector>

#include "engine/content/animation_curve.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/gradient.h"

namespace eng {

class TrailRenderer : public Behaviour {
 public:
  float time = 0.5f;               ///< Seconds a point lasts. Default 0.5.
  float minVertexDistance = 0.1f;  ///< Movement before a new point, units. Default 0.1.
  AnimationCurve widthCurve = AnimationCurve::Linear(0, 1, 1, 0);  ///< Default 1 down to 0.
  float widthMultiplier = 0.2f;    ///< Units. Default 0.2.
  Gradient colorGradient = Gradient::Blend(Color::White(), Color(1, 1, 1, 0));
  bool emitting = true;            ///< Lays new points. Default true.
  int maxPoints = 128;             ///< Most points kept (older ones go first). Default 128.

  static void Describe(Fields<TrailRenderer>& f);
  void Clear();
  int positionCount() const { return static_cast<int>(points_.size()); }
  glm::vec3 GetPosition(int i) const { return points_[static_cast<size_t>(i)].position; }
  /// Lays and ages points for this frame (LateUpdate calls it).
  void Step();

  void OnEnable() override;
  void LateUpdate() override;
  const char* typeName() const override { return "TrailRenderer"; }

 private:
  struct Point {
    glm::vec3 position;
    float laid;
  };
  void DrawRibbon() const;
  std::vector<Point> points_;  ///< Oldest first.
};

}  // namespace eng

#pragma once
// An axis-aligned box: a collider's `bounds`, a mesh's bounds, what the renderer culls.
#include "engine/core/math.h"

namespace eng {

struct Bounds {
  glm::vec3 center{0};
  glm::vec3 extents{0};  ///< Half the size on each axis.

  Bounds() = default;
  Bounds(const glm::vec3& c, const glm::vec3& size) : center(c), extents(size * 0.5f) {}
  static Bounds FromMinMax(const glm::vec3& min, const glm::vec3& max);

  glm::vec3 size() const { return extents * 2.0f; }
  glm::vec3 min() const { return center - extents; }
  glm::vec3 max() const { return center + extents; }
  void SetMinMax(const glm::vec3& min, const glm::vec3& max);

  /// Inside or on the surface.
  bool Contains(const glm::vec3& p) const;
  /// The point itself when inside, else the nearest point of the surface.
  glm::vec3 ClosestPoint(const glm::vec3& p) const;
  float SqrDistance(const glm::vec3& p) const;
  /// True when the boxes overlap or touch.
  bool Intersects(const Bounds& other) const;
  /// Grows to include a point or another box.
  void Encapsulate(const glm::vec3& p);
  void Encapsulate(const Bounds& b);
  /// Grows the size by `amount` on every axis.
  void Expand(float amount) { extents += glm::vec3(amount * 0.5f); }
};

/// The axis-aligned box around `b`'s eight corners after `m` (local to world bounds).
inline Bounds TransformBounds(const Bounds& b, const glm::mat4& m) {
  glm::mat3 a = glm::mat3(m);
  glm::vec3 e{0};
  for (int i = 0; i < 3; ++i)
    e[i] = std::fabs(a[0][i]) * b.extents.x + std::fabs(a[1][i]) * b.extents.y +
           std::fabs(a[2][i]) * b.extents.z;
  Bounds out;
  out.center = glm::vec3(m * glm::vec4(b.center, 1));
  out.extents = e;
  return out;
}

}  // namespace eng

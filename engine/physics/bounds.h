#pragma once
// An axis-aligned box in world space: what a collider's `bounds` returns.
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

}  // namespace eng

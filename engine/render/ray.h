#pragma once
// A half-line in world space.
#include "engine/core/math.h"

namespace eng {

struct Ray {
  glm::vec3 origin{0};           ///< Start point, world units.
  glm::vec3 direction{0, 0, 1};  ///< Unit direction.
  Ray() = default;
  Ray(const glm::vec3& o, const glm::vec3& d) : origin(o), direction(Normalized(d)) {}
  glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace eng

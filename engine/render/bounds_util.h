#pragma once
// Bounds helpers the renderer needs on top of the shared axis-aligned box.
#include "engine/physics/bounds.h"

namespace eng {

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

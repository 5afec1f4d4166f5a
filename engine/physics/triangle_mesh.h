#pragma once
// The triangles a MeshCollider collides with: positions and a triangle list (three indices per
// triangle), in the collider's local space. Render meshes are built separately.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"

namespace eng {

struct TriangleMesh {
  std::vector<glm::vec3> positions;
  std::vector<uint32_t> indices;

  int triangleCount() const { return static_cast<int>(indices.size() / 3); }
  /// At least one triangle, a multiple of three indices, every index in range.
  bool IsValid() const {
    if (indices.empty() || indices.size() % 3 != 0) return false;
    for (uint32_t i : indices)
      if (i >= positions.size()) return false;
    return true;
  }
};

}  // namespace eng

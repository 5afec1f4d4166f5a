#pragma once
// The triangles a MeshCollider collides with: positions and a triangle list (three indices per
// triangle), in the collider's local space. Built in code or loaded as an asset; render meshes
// are built separately. The physics world copies the triangles when a collider takes a mesh, so
// later edits reach the world only through a new mesh.
#include <vector>

#include "engine/content/asset.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/math.h"

namespace eng {

class TriangleMesh : public Asset {
 public:
  std::vector<glm::vec3> positions;  ///< Vertex positions, local units (none).
  std::vector<int> indices;          ///< Three vertex indices per triangle (none).

  int triangleCount() const { return static_cast<int>(indices.size() / 3); }
  /// At least one triangle, a multiple of three indices, every index in range.
  bool IsValid() const {
    if (indices.empty() || indices.size() % 3 != 0) return false;
    for (int i : indices)
      if (i < 0 || static_cast<size_t>(i) >= positions.size()) return false;
    return true;
  }

  static void Describe(Fields<TriangleMesh>& f);
};

}  // namespace eng

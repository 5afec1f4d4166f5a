#pragma once
// Mesh assets made of primitive parts ({"type": "PrimitiveMesh", "fields": {"parts": [...]}}):
// each part is a built-in shape of a size, posed in the mesh, drawn by sub-mesh 0 or by the
// accent sub-mesh 1. The parts are baked into one mesh when the asset loads.
#include <memory>
#include <vector>

#include "engine/content/asset.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/math.h"
#include "engine/render/mesh.h"

namespace eng {

struct PrimitivePart {
  enum class Kind { Box, Sphere, Cylinder, Cone, Capsule, Pyramid };
  Kind kind = Kind::Box;           ///< The shape (Box).
  glm::vec3 size{1};               ///< Extent along each axis, units (1, 1, 1).
  glm::vec3 position{0};           ///< Centre in the mesh (0, 0, 0).
  glm::quat rotation{1, 0, 0, 0};  ///< Turn in the mesh (none).
  int subMesh = 0;                 ///< 0 the main sub-mesh, 1 the accent (0).
  static void Describe(Fields<PrimitivePart>& f);
};

class PrimitiveMesh : public Asset {
 public:
  std::vector<PrimitivePart> parts;  ///< The shapes (none).

  /// The baked mesh: a sub-mesh 1 exists exactly when a part asks for it; an out-of-range
  /// sub-mesh index is logged and drawn as 0. Baked on load or on first use after a change.
  const std::shared_ptr<Mesh>& mesh();
  /// Forgets the baked mesh (after editing `parts` in code).
  void Invalidate() { mesh_.reset(); }
  /// Builds a mesh from parts.
  static std::shared_ptr<Mesh> Bake(const std::vector<PrimitivePart>& parts,
                                    const std::string& name = "");

  void OnLoaded() override { mesh(); }
  static void Describe(Fields<PrimitiveMesh>& f);

 private:
  std::shared_ptr<Mesh> mesh_;
};

}  // namespace eng

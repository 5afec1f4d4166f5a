#pragma once
// Icons of meshes drawn on the CPU (no GPU, no window): an orthographic picture of the mesh seen
// along a view rotation, each sub-mesh in its colour, faces shaded by a fixed light, on a clear
// background, fitted into the square with a margin.
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace eng {

struct MeshIconSettings {
  int size = 128;  ///< Pixels per side, 8..1024 (128).
  /// The turn applied to the mesh before it is seen along -z from +z (a little from above and
  /// from the right by default).
  glm::quat view = AngleAxis(-25, glm::vec3(0, 1, 0));
  float tilt = 20;       ///< Degrees the camera looks down (20).
  float margin = 0.08f;  ///< Free border as a fraction of the side (0.08).
  glm::vec4 background{0, 0, 0, 0};  ///< Colour of empty pixels (clear).
};

struct MeshIcon {
  /// The picture; sub-mesh i takes colours[i] (white past the end). An empty mesh gives an
  /// empty (background) picture.
  static std::shared_ptr<Texture> Bake(const Mesh& mesh, const std::vector<glm::vec4>& colors,
                                       const MeshIconSettings& settings = {});
};

}  // namespace eng

#pragma once
// Drawing into render textures outside any camera: clears, copies and flat triangles in the
// target's pixels (for pictures such as a minimap). Commands run in call order at the start of the
// next frame's drawing, before the cameras; with no renderer (headless) they are dropped at once.
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace eng {

class Material;
class Mesh;

class Graphics {
 public:
  static void ClearRenderTexture(std::shared_ptr<RenderTexture> target, const glm::vec4& color);
  /// Copies the whole picture, scaled when the sizes differ.
  static void CopyRenderTexture(std::shared_ptr<RenderTexture> source,
                                std::shared_ptr<RenderTexture> target);
  /// Triangles (three points each) in the target's pixels, bottom-left origin, in one colour
  /// blended by its alpha over what the target holds.
  static void DrawTriangles(std::shared_ptr<RenderTexture> target, std::vector<glm::vec2> points,
                            const glm::vec4& color);
  /// Draws `mesh` with `material` (every sub-mesh) at `matrix` in the next picture only, seen
  /// by the cameras whose culling mask has `layer`; it casts no shadow. Without a renderer
  /// (headless) it returns at once.
  static void DrawMesh(const std::shared_ptr<Mesh>& mesh, const glm::mat4& matrix,
                       const std::shared_ptr<Material>& material, int layer = 0);
};

}  // namespace eng

#pragma once
// What a canvas hands the renderer: coloured, textured triangles in the canvas's own space, cut
// into batches that share a texture and a clip rectangle, in drawing order.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace eng {

class Texture;

struct UiVertex {
  glm::vec3 position{0};  ///< Canvas space (a graphic's mesh: its rectangle's local space).
  glm::vec4 color{1};     ///< Linear RGBA, multiplied with the texture.
  glm::vec2 uv{0};
};

struct UiBatch {
  const Texture* texture = nullptr;  ///< Null for plain white.
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
  bool clipped = false;
  glm::vec4 clip{0};  ///< (xMin, yMin, xMax, yMax) in canvas space, when clipped.
};

struct UiDrawList {
  std::vector<UiVertex> vertices;
  std::vector<uint32_t> indices;  ///< Triangles.
  std::vector<UiBatch> batches;
  glm::mat4 canvasToWorld{1};     ///< Canvas space to world (screen pixels for screen canvases).

  void Clear() {
    vertices.clear();
    indices.clear();
    batches.clear();
  }
};

}  // namespace eng

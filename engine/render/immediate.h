#pragma once
// The shapes the Draw calls collected for this frame, as coloured triangles.
#include <vector>

#include "engine/core/math.h"

namespace eng::detail {

struct ImmediateVertex {
  glm::vec3 position;
  glm::vec4 color;
};

struct ImmediateBuffer {
  std::vector<ImmediateVertex> world;   ///< Triangles, three vertices each.
  std::vector<int> worldLayers;         ///< One layer per world triangle.
  std::vector<ImmediateVertex> screen;  ///< Triangles in pixels (z = 0).
  void Clear() {
    world.clear();
    worldLayers.clear();
    screen.clear();
  }
};

ImmediateBuffer& Immediate();

}  // namespace eng::detail

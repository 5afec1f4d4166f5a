#pragma once
// The shapes the Draw calls collected for this frame, as coloured triangles.
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace eng::detail {

struct ImmediateVertex {
  glm::vec3 position;
  glm::vec4 color;
};

/// A Graphics call waiting for the next frame.
struct TextureCommand {
  enum class Kind { Clear, Copy, Triangles };
  Kind kind;
  std::shared_ptr<RenderTexture> source;  ///< Copy only.
  std::shared_ptr<RenderTexture> target;
  std::vector<glm::vec2> points;  ///< Triangles only, pixels.
  glm::vec4 color;
};

struct ImmediateBuffer {
  std::vector<ImmediateVertex> world;    ///< Triangles, three vertices each.
  std::vector<int> worldLayers;          ///< One layer per world triangle.
  std::vector<ImmediateVertex> screen;   ///< Triangles in pixels (z = 0).
  std::vector<TextureCommand> commands;  ///< Graphics calls, in call order.
  void Clear() {
    world.clear();
    worldLayers.clear();
    screen.clear();
    commands.clear();
  }
};

ImmediateBuffer& Immediate();

}  // namespace eng::detail

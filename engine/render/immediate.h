#pragma once
// The shapes the Draw calls collected for this frame, as coloured triangles.
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/particle_system.h"
#include "engine/render/texture.h"

namespace eng {
class Material;
class Mesh;
}  // namespace eng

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

/// A mesh drawn for one frame (Graphics::DrawMesh).
struct MeshCommand {
  std::shared_ptr<Mesh> mesh;
  glm::mat4 matrix{1};
  std::vector<std::shared_ptr<Material>> materials;  ///< One: the material of every sub-mesh.
  int layer = 0;
};

/// The particles of one material on one layer, drawn as camera-facing quads in one call.
struct ParticleBatch {
  std::shared_ptr<Material> material;  ///< Null for the default soft white look.
  int layer = 0;
  std::vector<ParticleQuad> quads;
};

struct ImmediateBuffer {
  std::vector<ImmediateVertex> world;    ///< Triangles, three vertices each.
  std::vector<int> worldLayers;          ///< One layer per world triangle.
  std::vector<ImmediateVertex> screen;   ///< Triangles in pixels (z = 0).
  std::vector<TextureCommand> commands;  ///< Graphics calls, in call order.
  std::vector<MeshCommand> meshes;       ///< Meshes of this frame, drawn like mesh renderers.
  size_t meshCount = 0;                  ///< Entries of `meshes` in use (the rest are kept).
  std::vector<ParticleBatch> particleBatches;  ///< The frame's particles.
  size_t particleBatchCount = 0;               ///< Entries of `particleBatches` in use.
  void Clear() {
    for (size_t i = 0; i < particleBatchCount; ++i) {
      particleBatches[i].material.reset();
      particleBatches[i].quads.clear();
    }
    particleBatchCount = 0;
    for (size_t i = 0; i < meshCount; ++i) {
      meshes[i].mesh.reset();
      meshes[i].materials.front().reset();
    }
    meshCount = 0;
    world.clear();
    worldLayers.clear();
    screen.clear();
    commands.clear();
  }
};

ImmediateBuffer& Immediate();

}  // namespace eng::detail

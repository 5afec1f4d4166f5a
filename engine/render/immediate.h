#pragma once
// The shapes the Draw calls collected for this frame, as coloured triangles.
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/graphics.h"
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

using TextureCommand = eng::TextureCommand;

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
  /// Graphics calls, in call order: the first `commandCount`; the rest keep their point lists'
  /// room for later frames.
  std::vector<TextureCommand> commands;
  size_t commandCount = 0;
  bool batchOpen = false;   ///< The last command is an open batch of triangles.
  float batchHeight = 0;    ///< Its target's height, turning top-left pixels to bottom-left.
  int recorders = 0;        ///< TextureCommandRecorders alive.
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
    ClearCommands();
  }
  /// The next command slot, its point list emptied (its room kept).
  TextureCommand& NextCommand() {
    if (commandCount == commands.size()) commands.emplace_back();
    TextureCommand& c = commands[commandCount++];
    c.points.clear();
    return c;
  }
  void ClearCommands() {
    for (size_t i = 0; i < commandCount; ++i) {
      commands[i].source.reset();
      commands[i].target.reset();
      commands[i].points.clear();
    }
    commandCount = 0;
    batchOpen = false;
  }
};

ImmediateBuffer& Immediate();

}  // namespace eng::detail

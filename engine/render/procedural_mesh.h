#pragma once
// Scene-authored geometry and lighting that have no model file: the island's height field and the
// scene's ambient light.
#include <memory>

#include "engine/core/component.h"
#include "engine/render/mesh_builder.h"

namespace eng {

/// Builds a height-field island from `settings` (one sample grid, `IslandTerrain`) into the
/// MeshFilter on the same object (added when missing); into the object's MeshCollider when it has
/// one, its ground, so the hero walks on it; and into the object's NavMeshSource when it has one,
/// the walkable land, with a second, blocking NavMeshSource (added when missing) for the slopes
/// steeper than `walkableSlope` and the flooded beds. An object with a NavMeshSource gives the
/// navigation that geometry in place of its colliders.
class IslandMesh : public Behaviour {
 public:
  IslandSettings settings;     ///< Shape and colours of the island.
  float shoreWallHeight = 3;   ///< Height of the ground's unseen walls along the shore (3).
  float walkableSlope = 45;    ///< Steeper land only blocks the navigation, degrees (45).

  /// Rebuilds the mesh, collider and navigation source from `settings`.
  void Rebuild();
  void Awake() override { Rebuild(); }
  /// World height of the island's surface under world (x, z), for placing objects on it; the
  /// object's y when the island is not built.
  float HeightAt(float x, float z);
  /// The grid the island was last built from (null before the first build).
  const IslandTerrain* terrain() const { return terrain_.get(); }
  static void Describe(Fields<IslandMesh>& f);
  const char* typeName() const override { return "IslandMesh"; }

 private:
  std::shared_ptr<IslandTerrain> terrain_;
};

/// Applies the scene's ambient light and fog while enabled (the last one enabled wins).
class RenderEnvironment : public Behaviour {
 public:
  glm::vec4 ambientLight{0.38f, 0.42f, 0.50f, 1};  ///< Light on every lit surface, linear RGB.
  bool ambientTintedBySun = false;  ///< The sun's colour tints the ambient light (default false).
  bool fog = false;                 ///< Linear distance fog (default false).
  glm::vec4 fogColor{0.5f, 0.5f, 0.5f, 1};  ///< Colour far surfaces fade into; the clear colour.
  float fogStartDistance = 0;    ///< Units from the camera where the fog begins (default 0).
  float fogEndDistance = 300;    ///< Units from the camera where it is total (default 300).

  void OnEnable() override;
  /// Turns the fog and the sun tint off again when this environment is the one in effect.
  void OnDisable() override;
  static void Describe(Fields<RenderEnvironment>& f);
  const char* typeName() const override { return "RenderEnvironment"; }
};

}  // namespace eng

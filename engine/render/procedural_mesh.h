#pragma once
// Scene-authored geometry and lighting that have no model file: the island's height field and the
// scene's ambient light.
#include "engine/core/component.h"
#include "engine/render/mesh_builder.h"

namespace eng {

/// Builds a height-field island into the MeshFilter on the same object (added when missing),
/// and its ground (`MeshBuilder::IslandGround`) into the object's MeshCollider when it has one, so
/// the hero walks on it and the navigation graphs of its layer are built from it.
class IslandMesh : public Behaviour {
 public:
  IslandSettings settings;     ///< Shape and colours of the island.
  float shoreWallHeight = 3;   ///< Height of the ground's unseen walls along the shore (3).

  /// Rebuilds the mesh from `settings`.
  void Rebuild();
  void Awake() override { Rebuild(); }
  static void Describe(Fields<IslandMesh>& f);
  const char* typeName() const override { return "IslandMesh"; }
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

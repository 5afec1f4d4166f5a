#pragma once
// Turns the chain of child markers of its object into a mesh: a flat ribbon or a wall standing on
// the path, optionally with side walls extruded below it. The mesh goes to the object's mesh
// filter, an optional second filter (`_shadowMesh`) and the mesh collider. Each marker gives a
// point at its local position, half the ribbon's width (or half the wall's height) being its local
// x scale. A scene's paths are built when they wake with an empty filter; the developer console
// rebuilds one after it places or removes a node.
#include <cstdint>
#include <vector>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "presentation/level/fake_transorm.h"

namespace eng {
class MeshCollider;
class MeshFilter;
class MeshRenderer;
}  // namespace eng

namespace vostamar {

class PathMesher : public eng::Behaviour {
 public:
  /// One point of a path, held by value: modifiers change their own copies, never a marker.
  struct PathPoint {
    glm::vec3 position{0};  ///< In the path object's local space.
    float width = 0;        ///< Half the ribbon's width, or half the wall's height.
    static void Describe(eng::Fields<PathPoint>& f);
  };
  enum class UnwrapMode { XZWorldSpace = 0, River = 1 };

  bool _hideOnStart = false;                ///< Not read at run time.
  eng::Ref<eng::MeshRenderer> _meshRend;    ///< Not read at run time.
  eng::Ref<eng::MeshFilter> meshFilter;     ///< Looked up on the object at every rebuild.
  eng::Ref<eng::MeshCollider> meshCollider;  ///< Looked up on the object at every rebuild.
  eng::Ref<eng::MeshFilter> _shadowMesh;    ///< Also receives the mesh; optional.
  /// Points per segment when interpolating (3). Below 1 is refused when the path wakes.
  int subdivisions = 3;
  float vertDistance = 0.2f;    ///< Resampling spacing; 0.1 or less skips resampling (0.2).
  int endCapSubdivisions = 3;   ///< Steps of each rounded end; below 2 gives square ends (3).
  float widthWhobble = 0.5f;    ///< Relative width jitter (0.5).
  float positionWhobble = 0.5f;  ///< Horizontal position jitter, local units (0.5).
  UnwrapMode uvUnwrapMode = UnwrapMode::XZWorldSpace;  ///< How texture coordinates are made.
  float uvScale = 0.01f;                               ///< Factor on both coordinates (0.01).
  bool topNormalsAlwaysFaceDirectlyUp = false;  ///< Top normals straight up (false).
  /// Offset of the side walls; they are built only when its y is not 0 (none).
  glm::vec3 extrudeDownOffset{0};
  bool vertical = false;     ///< A wall standing on the path instead of a ribbon (false).
  bool loop = false;         ///< The first marker again after the last (false).
  bool flipNormals = false;  ///< Every triangle's vertex order reversed (false).
  std::vector<FakeTransorm> transformsRemember;  ///< Not read at run time.
  std::vector<PathPoint> pathPoints;              ///< The markers read at the last rebuild.

  static constexpr int kDefaultSubdivisions = 3;

  /// Builds the mesh when the object's filter has none yet.
  void Awake() override;
  /// Rebuilds the mesh from the object's children. Fewer than two markers (or a refused
  /// `subdivisions`) leave the old mesh in place.
  void UpdateMesh();
  /// Moves the object to the world origin, its markers staying where they are in the world.
  void Nullify();

  // The path modifiers, applied in this order.
  static void InterpolateModifyer(const std::vector<PathPoint>& _pathIn,
                                  std::vector<PathPoint>& _pathOut, int _subdivisions);
  static void ResampleModifyer(std::vector<PathPoint>& _pathOriginal, float _maxDistance,
                               float _stepSize);
  static void AddRoundedEndsModifyer(std::vector<PathPoint>& _pathModify, int _interpolations);
  /// The same path always gets the same jitter: a generator of its own, seeded with 7 times the
  /// number of points; the engine's shared generator is left alone.
  static void WhobbleModifyer(std::vector<PathPoint>& _path, float _widthAmount, float _posAmount);
  /// The direction of the path at point i, normalised; zero where it is degenerate.
  static glm::vec3 GetForwards(int i, const std::vector<PathPoint>& path, bool _xzPlaneOnly);

  /// Appends one vertex and its texture coordinate.
  void AddUnwrappedVertTop(const glm::vec3& _pos, std::vector<glm::vec3>& _verts,
                           std::vector<glm::vec2>& _uvs, float _distanceTraveled,
                           float _width) const;
  /// Appends one triangle (unless it faces down and those are not shown) and writes its normal to
  /// its three vertices.
  void ConnectTriangle(uint32_t _vertA, uint32_t _vertB, uint32_t _vertC,
                       std::vector<uint32_t>& _tris, std::vector<glm::vec3>& _normals,
                       const std::vector<glm::vec3>& _verts, bool _makeNormalsFaceUp,
                       bool _showFacesFacedDownwards) const;

  static void Describe(eng::Fields<PathMesher>& f);
  const char* typeName() const override { return "PathMesher"; }
};

}  // namespace vostamar

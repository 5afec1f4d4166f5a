#pragma once
// Procedural meshes, so content can be authored without model files. Every mesh is centred on
// its origin (the plane, disc and island lie in the xz plane facing +y), carries normals, UVs
// and vertex colours (`color` on every vertex), and has one sub-mesh.
#include <cstdint>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/fields_fwd.h"
#include "engine/render/mesh.h"

namespace eng {

/// What a stroke does to the land along its line.
enum class IslandStrokeKind {
  River,  ///< Carves a channel `depth` deep with water halfway up its bed.
  Road,   ///< Levels the land across its width to the height of its centre line, and is painted.
  Ridge,  ///< Raises a crest `height` high on its line, easing down to either side.
  Cliff,  ///< Raises a flat top `height` high across its width; its sides drop within `falloff`.
  Ramp,   ///< A straight grade between the land at its first and its last point.
  Lake,   ///< A flat basin `depth` deep around its line (or its one point), with level water.
  Gorge,  ///< Carves a dry channel `depth` deep; with a short falloff its walls block.
};

/// A line drawn across the island: its kind says how it shapes the land.
struct IslandStroke {
  std::vector<glm::vec2> points;  ///< The line's corners, island x and z, units (none).
  float width = 3;                ///< Full width of the stroke's full effect, units (default 3).
  float depth = 0.8f;  ///< River, Lake, Gorge: bed below the land, units (0.8).
  float height = 2;    ///< Ridge, Cliff: rise above the land, units (2).
  /// Beyond the width the effect eases to nothing over this distance, units (1.5).
  float falloff = 1.5f;
  IslandStrokeKind kind = IslandStrokeKind::River;  ///< (River)
  static void Describe(Fields<IslandStroke>& f);
};

/// Shape of the height-field island. Its sub-meshes, in order: grass, sand, rock, sea floor, road
/// and river water, so a renderer gives each its material.
///
/// The outline is, by precedence: the `coast` polygon when it has three points or more, else a
/// rectangle of `size` when both sides are positive, else a wobbly circle of `radius` (rounded
/// towards a square by `squareness`). A `heightImage` replaces the outline's heights. Strokes
/// then shape the land in a fixed order: ridges and cliffs, rivers, lakes and gorges, ramps,
/// roads. Settings that cannot make an island (a resolution out of range, a negative size, a
/// number that is not finite, an unreadable or wrongly sized image) are logged as an error and a
/// flat round island stands in their place.
struct IslandSettings {
  float radius = 30;        ///< Shore radius, units (default 30).
  float height = 2.5f;      ///< Plateau height above the water line, units (default 2.5).
  float beachWidth = 5;     ///< Width of the slope from plateau to shore, units (default 5).
  float seabedDepth = 3;    ///< Depth of the sea floor around the island, units (default 3).
  float margin = 10;        ///< Sea floor beyond the shore on each side, units (default 10).
  /// Shore-line wobble: a fraction of the radius, or of the smaller half side of a rectangle or
  /// coast outline, 0..1 (default 0.25).
  float roughness = 0.25f;
  float bumps = 0.3f;       ///< Height noise on the plateau, units (default 0.3).
  /// 0 a round island, 1 a square one with rounded corners, between the two in between (0).
  float squareness = 0;
  /// Around the centre the plateau is level out to this radius; its bumps grow in over the next
  /// 6 units, so buildings stand on flat ground, units (default 0).
  float flatRadius = 0;
  int resolution = 72;      ///< Grid cells per side (2..512, default 72).
  int seed = 1;             ///< Noise seed (default 1).
  glm::vec2 size{0, 0};     ///< A rectangular island, x by z, units (none: the radius holds).
  std::vector<glm::vec2> coast;  ///< Shore outline, island x and z, either winding (none).
  std::vector<IslandStroke> strokes;  ///< Lines that shape the land, each of its kind (none).
  std::vector<IslandStroke> rivers;   ///< Rivers, whatever their kind says; banks half the width.
  std::vector<IslandStroke> roads;    ///< Roads, whatever their kind says.
  /// Content path of a 16-bit binary PGM with one sample per grid corner, (resolution + 1)
  /// squared; its first row is the north (+z) edge. Replaces the outline's heights (none).
  std::string heightImage;
  glm::vec2 heightImageRange{-3, 6};  ///< Heights of sample 0 and sample 65535, units (-3, 6).
  glm::vec4 grassColor{0.36f, 0.62f, 0.27f, 1};   ///< Plateau colour.
  glm::vec4 sandColor{0.87f, 0.80f, 0.55f, 1};    ///< Shore colour.
  glm::vec4 rockColor{0.52f, 0.50f, 0.47f, 1};    ///< Steep slopes.
  glm::vec4 seabedColor{0.55f, 0.65f, 0.60f, 1};  ///< Under the water line.
  glm::vec4 roadColor{0.70f, 0.58f, 0.40f, 1};    ///< Roads.
  glm::vec4 waterColor{0.24f, 0.56f, 0.80f, 0.85f};  ///< River water.
  static void Describe(Fields<IslandSettings>& f);
};

/// The island's one sample grid, from which its mesh, its ground collider, its navigation
/// source and its water are all made, so what is seen is what is walked on.
class IslandTerrain {
 public:
  /// Builds the grid; invalid settings are logged and replaced by a flat island. Relative image
  /// paths are content paths; absolute ones are read as they are.
  explicit IslandTerrain(const IslandSettings& settings);
  ~IslandTerrain();
  IslandTerrain(const IslandTerrain&) = delete;
  IslandTerrain& operator=(const IslandTerrain&) = delete;

  /// Why the settings could not make an island (empty when they could); the image is read.
  static std::string Problem(const IslandSettings& settings);
  /// True when the settings were refused and the flat island stands.
  bool flatFallback() const { return fallback_; }
  int cellsPerSide() const { return n_; }
  float cellSize() const;
  /// Half the side of the square the grid covers, units.
  float extent() const { return extent_; }
  /// The height of the surface as drawn (and as walked on) at local (x, z); the edge outside.
  float HeightAt(float x, float z) const;
  /// The shaping function itself, between the grid corners too.
  float SampleHeight(float x, float z) const;
  /// The water level at local (x, z) when a river or lake lies there, else nothing.
  std::optional<float> WaterAt(float x, float z) const;

  std::shared_ptr<Mesh> BuildMesh() const;
  /// The land above the water line facing up, walled `wallHeight` high along the shore.
  void Ground(float wallHeight, std::vector<glm::vec3>& positions, std::vector<int>& indices) const;
  /// Navigation geometry: dry land up to `maxSlope` degrees to walk on; steeper land and river
  /// and lake beds under water only block.
  void Navigation(float maxSlope, std::vector<glm::vec3>& walkVertices,
                  std::vector<int>& walkIndices, std::vector<glm::vec3>& blockVertices,
                  std::vector<int>& blockIndices) const;

 private:
  friend struct MeshBuilder;
  struct Shape;
  std::unique_ptr<Shape> shape_;
  bool fallback_ = false;
  int n_ = 0;
  float extent_ = 0;
  std::vector<glm::vec3> corners_;
  std::vector<float> water_;  // water level at the corner (lowest float when none is near)
  std::vector<bool> wet_;     // a river or lake reaches the corner
  int Index(int i, int j) const { return j * (n_ + 1) + i; }
  std::array<std::array<int, 3>, 2> Cell(int i, int j) const;
};

/// Sub-mesh indices of the island mesh.
enum class IslandPart { Grass = 0, Sand = 1, Rock = 2, Seabed = 3, Road = 4, RiverWater = 5 };

struct MeshBuilder {
  static std::shared_ptr<Mesh> Box(const glm::vec3& size = glm::vec3(1),
                                   const glm::vec4& color = glm::vec4(1));
  static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 24, int rings = 16,
                                      const glm::vec4& color = glm::vec4(1));
  /// Axis along y, from -height/2 to +height/2, with caps.
  static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2, int segments = 24,
                                        const glm::vec4& color = glm::vec4(1));
  /// Base at -height/2, tip at +height/2.
  static std::shared_ptr<Mesh> Cone(float radius = 0.5f, float height = 1, int segments = 24,
                                    const glm::vec4& color = glm::vec4(1));
  /// Total height (caps included) along y; height below 2 * radius gives a sphere.
  static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2, int segments = 24,
                                       const glm::vec4& color = glm::vec4(1));
  static std::shared_ptr<Mesh> Plane(float width = 10, float depth = 10, int subdivisions = 1,
                                     const glm::vec4& color = glm::vec4(1));
  static std::shared_ptr<Mesh> Disc(float radius = 0.5f, int segments = 32,
                                    const glm::vec4& color = glm::vec4(1));
  /// A two-sided cloth (0.04 thick) in the xy plane hanging from its pole at x = 0 out to x = width (y from
  /// -height/2 to height/2), in `columns` strips, with the blend shape "Wave": the cloth bent
  /// along z in a wave that grows from the pole to the free edge (up to `amplitude`).
  static std::shared_ptr<Mesh> Flag(float width = 1, float height = 1, int columns = 12,
                                    float amplitude = 0.18f,
                                    const glm::vec4& color = glm::vec4(1));
  /// Flat-shaded island on a height-field, coloured by height and slope.
  static std::shared_ptr<Mesh> Island(const IslandSettings& settings = IslandSettings());
  /// Height of the island's shaping at (x, z), in its local space, strokes applied.
  static float IslandHeight(const IslandSettings& settings, float x, float z);
  /// The ground to walk on: the island's triangles above the water line, each facing up, and
  /// walls `wallHeight` units high along their outer edge, so nothing walks into the sea.
  /// Appended to the lists, local space, three indices per triangle.
  static void IslandGround(const IslandSettings& settings, float wallHeight,
                           std::vector<glm::vec3>& positions, std::vector<int>& indices);
  /// A flat-shaded boulder about one unit across, lumpy by `seed`.
  static std::shared_ptr<Mesh> Rock(int seed = 1, const glm::vec4& color = glm::vec4(1));
};

}  // namespace eng

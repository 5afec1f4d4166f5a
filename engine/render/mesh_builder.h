#pragma once
// Procedural meshes, so content can be authored without model files. Every mesh is centred on
// its origin (the plane, disc and island lie in the xz plane facing +y), carries normals, UVs
// and vertex colours (`color` on every vertex), and has one sub-mesh.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/content/fields_fwd.h"
#include "engine/render/mesh.h"

namespace eng {

/// A line drawn across the island: a river carved into it or a road painted on it.
struct IslandStroke {
  std::vector<glm::vec2> points;  ///< The line's corners, island x and z, units (none).
  float width = 3;                ///< Full width, units (default 3).
  float depth = 0.8f;  ///< Rivers: bed below the land, units; the water lies halfway (0.8).
  static void Describe(Fields<IslandStroke>& f);
};

/// Shape of the height-field island. Its sub-meshes, in order: grass, sand, rock, sea floor, road
/// and river water, so a renderer gives each its material.
struct IslandSettings {
  float radius = 30;        ///< Shore radius, units (default 30).
  float height = 2.5f;      ///< Plateau height above the water line, units (default 2.5).
  float beachWidth = 5;     ///< Width of the slope from plateau to shore, units (default 5).
  float seabedDepth = 3;    ///< Depth of the sea floor around the island, units (default 3).
  float margin = 10;        ///< Sea floor beyond the shore on each side, units (default 10).
  float roughness = 0.25f;  ///< Shore-line wobble as a fraction of the radius, 0..1 (default 0.25).
  float bumps = 0.3f;       ///< Height noise on the plateau, units (default 0.3).
  /// 0 a round island, 1 a square one with rounded corners, between the two in between (0).
  float squareness = 0;
  /// Around the centre the plateau is level out to this radius; its bumps grow in over the next
  /// 6 units, so buildings stand on flat ground, units (default 0).
  float flatRadius = 0;
  int resolution = 72;      ///< Grid cells per side (2..512, default 72).
  int seed = 1;             ///< Noise seed (default 1).
  std::vector<IslandStroke> rivers;  ///< Channels carved into the land, with water (none).
  std::vector<IslandStroke> roads;   ///< Paths painted on the land (none).
  glm::vec4 grassColor{0.36f, 0.62f, 0.27f, 1};   ///< Plateau colour.
  glm::vec4 sandColor{0.87f, 0.80f, 0.55f, 1};    ///< Shore colour.
  glm::vec4 rockColor{0.52f, 0.50f, 0.47f, 1};    ///< Steep slopes.
  glm::vec4 seabedColor{0.55f, 0.65f, 0.60f, 1};  ///< Under the water line.
  glm::vec4 roadColor{0.70f, 0.58f, 0.40f, 1};    ///< Roads.
  glm::vec4 waterColor{0.24f, 0.56f, 0.80f, 0.85f};  ///< River water.
  static void Describe(Fields<IslandSettings>& f);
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
  /// Height of the island surface at (x, z), in the island's local space, rivers carved.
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

#pragma once
// One navmesh graph on the library: Recast builds compressed tile layers, DetourTileCache keeps
// them so cuts can rebuild single tiles, Detour answers queries and DetourCrowd runs avoidance.
// Internal to engine/navigation: only its .cpp files include this header.
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/navigation/nav_graph.h"
#include "engine/navigation/nav_types.h"

namespace eng::detail {

/// Longest polygon corridor of one path search.
inline constexpr int kMaxPathPolys = 1024;
/// Most corner points of one path.
inline constexpr int kMaxPathCorners = 512;
/// Search nodes of one query object.
inline constexpr int kMaxQueryNodes = 8192;
/// Tile layers expected per tile column (floors above each other).
inline constexpr int kExpectedLayersPerTile = 4;
/// Poly flag of walkable polygons; the query filter includes only these.
inline constexpr unsigned short kWalkFlag = 1;

/// Triangles gathered from the sources of one graph, in world space.
struct NavGeometry {
  std::vector<float> vertices;          ///< x, y, z per vertex.
  std::vector<int> triangles;           ///< Three indices per triangle.
  std::vector<unsigned char> walkable;  ///< One per triangle: may be walkable (else only blocks).
};

/// The shape of a cut in world space, before a graph grows it by its agent radius.
struct CutShape {
  bool cylinder = false;
  glm::vec3 center{0};       ///< Box centre, or the cylinder's bottom centre.
  glm::vec3 halfExtents{0};  ///< Box half size.
  float yRadians = 0;        ///< Box rotation about the up axis.
  float radius = 0;          ///< Cylinder radius.
  float height = 0;          ///< Cylinder height.
};

/// Outcome of a path search on one graph.
struct GraphPath {
  bool startFound = false;
  bool endFound = false;
  bool reached = false;  ///< The corridor ends on the target polygon.
  std::vector<glm::vec3> points;
  int nodeCount = 0;
  float length = 0;
  float endGap = 0;  ///< Distance from the last point to the requested target.
};

class DetourGraph {
 public:
  explicit DetourGraph(NavGraphSettings settings);
  ~DetourGraph();
  DetourGraph(const DetourGraph&) = delete;
  DetourGraph& operator=(const DetourGraph&) = delete;

  /// Builds the tiles from the geometry. False with `error` set when nothing could be built.
  bool Build(const NavGeometry& geometry, std::string& error);
  bool built() const { return navMesh_ != nullptr; }
  const NavGraphSettings& settings() const { return settings_; }

  /// The nearest walkable point within `extent` of `point`. With a `hint` (the polygon the
  /// asker stood on), a point over it or one of its neighbours is answered without the search,
  /// exactly as the search would answer it.
  bool FindNearest(const glm::vec3& point, const glm::vec3& extent, glm::vec3& out,
                   dtPolyRef* ref = nullptr, dtPolyRef hint = 0) const;
  /// Searches a path into `out`, whose points keep their room from earlier searches.
  void FindPath(const glm::vec3& from, const glm::vec3& to, const glm::vec3& extent,
                GraphPath& out) const;

  enum class CutStatus { Ok, Busy, Failed };
  CutStatus AddCut(const CutShape& shape, dtObstacleRef& ref);
  CutStatus RemoveCut(dtObstacleRef ref);
  /// Rebuilds tiles touched by cut changes; true when every change is applied.
  bool UpdateTiles(int maxTileBuilds);
  bool tilesUpToDate() const;

  dtCrowd* crowd() const { return crowd_; }
  /// Puts a new, empty crowd with room for `capacity` agents in place of the current one and
  /// hands the old one back (the caller moves its agents over and frees it with dtFreeCrowd);
  /// null, changing nothing, when the new one cannot be made.
  dtCrowd* ReplaceCrowd(int capacity);
  dtNavMeshQuery* query() const { return query_; }
  const dtQueryFilter& filter() const { return filter_; }
  int tileCount() const;
  /// Changes whenever the mesh does (a build, rebuilt tiles); unique across graphs.
  uint64_t meshVersion() const { return meshVersion_; }

  void AppendDebugLines(std::vector<NavDebugLine>& out, const glm::vec4& color) const;
  /// Appends the walkable ground polygons as world triangles, each polygon a fan from its first
  /// corner, three points a triangle.
  void AppendWalkableTriangles(std::vector<glm::vec3>& out) const;

 private:
  struct Builders;
  bool BuildTileLayers(const NavGeometry& geometry, const std::vector<float>& triBounds, int tx,
                       int ty, const float* bmin, const float* bmax, std::string& error);
  void Release();
  /// Whether `point` stands over polygon `ref` within its tile's climb (and `extent`): Detour's
  /// nearest search counts such a polygon at distance 0 and answers the point under it, `out`.
  bool StandsOver(dtPolyRef ref, const glm::vec3& point, const glm::vec3& extent,
                  glm::vec3& out) const;
  /// A crowd over this graph's mesh with its avoidance grades and filter.
  dtCrowd* MakeCrowd(int capacity) const;

  NavGraphSettings settings_;
  std::unique_ptr<Builders> builders_;
  dtNavMesh* navMesh_ = nullptr;
  dtTileCache* tileCache_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;
  dtCrowd* crowd_ = nullptr;
  dtQueryFilter filter_;
  bool tilesUpToDate_ = true;
  uint64_t meshVersion_ = 0;
};

}  // namespace eng::detail

/*
 * Turns level triangles into a Detour navmesh and answers nearest-point and path queries on it,
 * with cuts that can be carved and restored later. Build sizes a tile grid, stores each tile's
 * walkable layers in the tile cache and has the cache make navmesh tiles from them; the query and
 * the crowd are then set up over that mesh. AddCut and RemoveCut only queue a change and clear
 * tilesUpToDate_; UpdateTiles must run before queries see it. Each build, and each update with
 * work pending, takes a new meshVersion_. The queries and the line and triangle exports read the
 * finished mesh.
 */
#include "engine/navigation/detail/detour_graph.h"

#include <DetourCommon.h>
#include <DetourNavMeshBuilder.h>
#include <DetourTileCacheBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng::detail {

namespace {

/// The last number a mesh build took (shared by every graph, so numbers never repeat).
uint64_t lastMeshVersion = 0;

/// Tile layers are kept uncompressed: a level's layers are small, and no compression library is
/// worth a dependency for them.
struct CopyCompressor final : dtTileCacheCompressor {
  // The stored form is as large as the input, so a buffer of this size always holds what compress
  // writes.
  int maxCompressedSize(const int bufferSize) override { return bufferSize; }
  dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                    const int maxCompressedSize, int* compressedSize) override {
    // Checked before the copy, so a short buffer fails without being written to and compressedSize
    // stays as the caller left it.
    if (bufferSize > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(compressed, buffer, static_cast<size_t>(bufferSize));
    *compressedSize = bufferSize;
    return DT_SUCCESS;
  }
  dtStatus decompress(const unsigned char* compressed, const int compressedSize,
                      unsigned char* buffer, const int maxBufferSize, int* bufferSize) override {
    if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(buffer, compressed, static_cast<size_t>(compressedSize));
    *bufferSize = compressedSize;
    return DT_SUCCESS;
  }
};

/// Gives every polygon the walk flag the query filters include, so cut polygons (removed) and
/// walkable ones are told apart by the filter alone.
struct WalkFlagProcess final : dtTileCacheMeshProcess {
  // The tile cache calls this whenever it makes a navmesh tile, so tiles rebuilt after a cut get
  // the flag again. Area ids other than the default walkable one pass through unchanged.
  void process(dtNavMeshCreateParams* params, unsigned char* polyAreas,
               unsigned short* polyFlags) override {
    for (int i = 0; i < params->polyCount; ++i) {
      if (polyAreas[i] == DT_TILECACHE_WALKABLE_AREA) polyAreas[i] = 0;
      polyFlags[i] = kWalkFlag;
    }
  }
};

// Smears the highest set bit into the bits below and adds one: 100 becomes 99, then 127, then 128.
// The first decrement keeps exact powers as they are (128 stays 128); 0 wraps round and returns 0.
unsigned int NextPow2(unsigned int v) {
  v--;
  v |= v >> 1;
  v |= v >> 2;
  v |= v >> 4;
  v |= v >> 8;
  v |= v >> 16;
  return v + 1;
}

// Rounds down: 128 gives 7, and so does 200. Both 0 and 1 give 0.
unsigned int Ilog2(unsigned int v) {
  unsigned int r = 0;
  while (v >>= 1) ++r;
  return r;
}

glm::vec3 ToVec(const float* p) { return glm::vec3(p[0], p[1], p[2]); }

}  // namespace

// The tile cache keeps pointers to the allocator, compressor and process and calls them again on
// later tile rebuilds, so this must live as long as the cache. The config is kept for
// BuildTileLayers, which starts each tile from a copy.
struct DetourGraph::Builders {
  CopyCompressor compressor;
  WalkFlagProcess process;
  dtTileCacheAlloc alloc;
  rcConfig config{};
};

DetourGraph::DetourGraph(NavGraphSettings settings) : settings_(std::move(settings)) {
  filter_.setIncludeFlags(kWalkFlag);
  filter_.setExcludeFlags(0);
}

DetourGraph::~DetourGraph() { Release(); }

// Frees the crowd and the query before the mesh they point to. The pointers are cleared, so it may
// run repeatedly, and methods that test them treat the graph as empty. builders_ is left alone.
void DetourGraph::Release() {
  if (crowd_) dtFreeCrowd(crowd_);
  if (query_) dtFreeNavMeshQuery(query_);
  if (tileCache_) dtFreeTileCache(tileCache_);
  if (navMesh_) dtFreeNavMesh(navMesh_);
  crowd_ = nullptr;
  query_ = nullptr;
  tileCache_ = nullptr;
  navMesh_ = nullptr;
}

// On failure error is set, false is returned and the graph holds no mesh, since the previous one
// is released first.
bool DetourGraph::Build(const NavGeometry& geometry, std::string& error) {
  // The old tile cache goes before builders_ is replaced below, because it points into the old
  // builders.
  Release();
  // Taken before anything can fail, so even a failed build changes the version and results cached
  // under the old number can be recognised as stale.
  meshVersion_ = ++lastMeshVersion;
  builders_ = std::make_unique<Builders>();
  const int nv = static_cast<int>(geometry.vertices.size() / 3);
  const int nt = static_cast<int>(geometry.triangles.size() / 3);
  if (nv == 0 || nt == 0) {
    error = "no walkable geometry on the graph's layers";
    return false;
  }
  const NavGraphSettings& s = settings_;
  if (s.cellSize <= 0 || s.cellHeight <= 0 || s.agentHeight <= 0 || s.tileSize < 16 ||
      s.tileSize > 200) {
    error = "invalid graph settings (cell size, cell height, agent height or tile size)";
    return false;
  }

  rcConfig& cfg = builders_->config;
  cfg = rcConfig{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = std::clamp(s.agentMaxSlope, 0.0f, 89.9f);
  // World sizes become whole cells, rounded against the agent: height and radius up, climb down.
  // With cells of 0.3 by 0.2 high, a radius of 0.5 is 1.67 and becomes 2 cells, and a climb of 0.5
  // is 2.5 and becomes 2.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(std::max(0.0f, s.agentMaxClimb) / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(std::max(0.0f, s.agentRadius) / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.tileSize = s.tileSize;
  // Each tile is rasterised with this margin around it, so erosion by the agent radius at a tile's
  // edge sees the geometry next door and neighbouring tiles agree.
  cfg.borderSize = cfg.walkableRadius + 3;
  cfg.width = cfg.tileSize + cfg.borderSize * 2;
  cfg.height = cfg.tileSize + cfg.borderSize * 2;
  // At the largest tile size, 200, a radius of 24 cells still passes (200 + 2 * 27 = 254), while
  // 25 gives 256 and is refused.
  if (cfg.width > 255) {
    // Tile layers store their size in a byte.
    error = "tile size plus the agent radius's border exceeds 255 cells";
    Release();
    return false;
  }
  cfg.detailSampleDist = cfg.cs * 6;
  cfg.detailSampleMaxError = cfg.ch;

  float bmin[3], bmax[3];
  rcCalcBounds(geometry.vertices.data(), nv, bmin, bmax);
  // Headroom above the highest surface, so agents standing on it still fit in the field.
  bmax[1] += s.agentHeight;
  bmin[1] -= cfg.ch;
  rcVcopy(cfg.bmin, bmin);
  rcVcopy(cfg.bmax, bmax);
  int gw = 0, gh = 0;
  rcCalcGridSize(bmin, bmax, cfg.cs, &gw, &gh);
  // Rounded up so a partly filled last tile is kept: 100 cells with tiles of 48 give (100 + 47) /
  // 48 = 3 tiles.
  const int tw = (gw + cfg.tileSize - 1) / cfg.tileSize;
  const int th = (gh + cfg.tileSize - 1) / cfg.tileSize;

  dtTileCacheParams tcp{};
  rcVcopy(tcp.orig, bmin);
  tcp.cs = cfg.cs;
  tcp.ch = cfg.ch;
  tcp.width = cfg.tileSize;
  tcp.height = cfg.tileSize;
  tcp.walkableHeight = s.agentHeight;
  tcp.walkableRadius = s.agentRadius;
  tcp.walkableClimb = s.agentMaxClimb;
  tcp.maxSimplificationError = cfg.maxSimplificationError;
  // Counts layers, not columns: each floor stacked within a tile takes its own slot.
  tcp.maxTiles = tw * th * kExpectedLayersPerTile;
  tcp.maxObstacles = std::max(1, s.maxCuts);
  tileCache_ = dtAllocTileCache();
  if (!tileCache_ || dtStatusFailed(tileCache_->init(
                         &tcp, &builders_->alloc, &builders_->compressor, &builders_->process))) {
    error = "could not initialise the tile cache";
    Release();
    return false;
  }

  const unsigned int maxTiles = NextPow2(static_cast<unsigned int>(tcp.maxTiles));
  // A 32-bit polygon reference packs salt, tile and polygon numbers; tile and polygon share 22
  // bits here, which leaves 10 for the salt. 100 layers round up to 128, so 7 tile bits and 15
  // polygon bits. At the cap of 14 tile bits, 8 remain, or 256 polygons per tile.
  const unsigned int tileBits = std::min(Ilog2(maxTiles), 14u);
  const unsigned int polyBits = 22 - tileBits;
  dtNavMeshParams nmp{};
  rcVcopy(nmp.orig, bmin);
  nmp.tileWidth = cfg.tileSize * cfg.cs;
  nmp.tileHeight = cfg.tileSize * cfg.cs;
  nmp.maxTiles = static_cast<int>(1u << tileBits);
  nmp.maxPolys = static_cast<int>(1u << polyBits);
  navMesh_ = dtAllocNavMesh();
  if (!navMesh_ || dtStatusFailed(navMesh_->init(&nmp))) {
    error = "could not initialise the navmesh";
    Release();
    return false;
  }
  query_ = dtAllocNavMeshQuery();
  if (!query_ || dtStatusFailed(query_->init(navMesh_, kMaxQueryNodes))) {
    error = "could not initialise the navmesh query";
    Release();
    return false;
  }

  // Ground-plane bounds of each triangle, so a tile rasterises only what overlaps it.
  std::vector<float> triBounds(static_cast<size_t>(nt) * 4);
  for (int t = 0; t < nt; ++t) {
    float minX = 1e30f, minZ = 1e30f, maxX = -1e30f, maxZ = -1e30f;
    for (int k = 0; k < 3; ++k) {
      const float* v = &geometry.vertices[static_cast<size_t>(geometry.triangles[t * 3 + k]) * 3];
      minX = std::min(minX, v[0]);
      maxX = std::max(maxX, v[0]);
      minZ = std::min(minZ, v[2]);
      maxZ = std::max(maxZ, v[2]);
    }
    // Four floats per triangle: min x, min z, max x, max z. BuildTileLayers reads them in this
    // order.
    triBounds[t * 4 + 0] = minX;
    triBounds[t * 4 + 1] = minZ;
    triBounds[t * 4 + 2] = maxX;
    triBounds[t * 4 + 3] = maxZ;
  }

  const float tcs = cfg.tileSize * cfg.cs;
  for (int y = 0; y < th; ++y) {
    for (int x = 0; x < tw; ++x) {
      // The corners are without the border, which BuildTileLayers adds. Every tile spans the full
      // height of the level, and stacked floors are split into layers there.
      float tbmin[3] = {bmin[0] + x * tcs, bmin[1], bmin[2] + y * tcs};
      float tbmax[3] = {bmin[0] + (x + 1) * tcs, bmax[1], bmin[2] + (y + 1) * tcs};
      if (!BuildTileLayers(geometry, triBounds, x, y, tbmin, tbmax, error)) {
        Release();
        return false;
      }
      // Makes navmesh tiles from the layers just stored at this column, so it has to follow
      // BuildTileLayers. A column without geometry has no layers and yields no tile.
      tileCache_->buildNavMeshTilesAt(x, y, navMesh_);
    }
  }

  crowd_ = MakeCrowd(std::max(1, s.maxAgents));
  if (!crowd_) {
    error = "could not initialise the avoidance crowd";
    Release();
    return false;
  }
  tilesUpToDate_ = true;
  return true;
}

// Makes a crowd on the current mesh without storing it, so the caller owns the result; null on
// failure. Needs navMesh_ to be built already.
dtCrowd* DetourGraph::MakeCrowd(int capacity) const {
  const NavGraphSettings& s = settings_;
  dtCrowd* crowd = dtAllocCrowd();
  // The second argument is the largest agent radius the crowd is set up for: an agent radius of
  // 0.5 gives 2.0, and 0.1 is the least.
  if (!crowd || !crowd->init(capacity, std::max(0.1f, s.agentRadius * 4), navMesh_)) {
    dtFreeCrowd(crowd);
    return nullptr;
  }
  // Avoidance settings by how much an agent yields (see NavigationWorld's priority grading):
  // 0 ordinary, 1 yields more, 2 yields less. Keeping its line entirely turns avoidance off.
  dtObstacleAvoidanceParams base = *crowd->getObstacleAvoidanceParams(0);
  base.velBias = 0.5f;
  // The sampling pattern of each AvoidanceQuality: divisions, rings, refinements.
  struct Sampling {
    unsigned char divs, rings, depth;
  };
  static constexpr Sampling kSampling[] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
  // A quality outside the table is clamped to its first or last row instead of reading past it.
  const Sampling& q = kSampling[std::clamp(static_cast<int>(s.avoidanceQuality), 0, 3)];
  base.adaptiveDivs = q.divs;
  base.adaptiveRings = q.rings;
  base.adaptiveDepth = q.depth;
  // The weights set the balance: a low desired-velocity weight with a high time-to-impact weight
  // makes an agent leave its line early, and the reverse makes it hold on. Slot 0 keeps the
  // library's own weights, which lie between the two.
  dtObstacleAvoidanceParams more = base;
  more.weightDesVel = 1.0f;
  more.weightToi = 3.5f;
  dtObstacleAvoidanceParams less = base;
  less.weightDesVel = 4.0f;
  less.weightToi = 1.5f;
  crowd->setObstacleAvoidanceParams(0, &base);
  crowd->setObstacleAvoidanceParams(1, &more);
  crowd->setObstacleAvoidanceParams(2, &less);
  *crowd->getEditableFilter(0) = filter_;
  return crowd;
}

// Swaps in an empty crowd of the new capacity and hands the old one to the caller, who must move
// its agents over and free it. If the new crowd can't be made, null is returned and the current
// one stays in use.
dtCrowd* DetourGraph::ReplaceCrowd(int capacity) {
  dtCrowd* fresh = MakeCrowd(capacity);
  if (!fresh) return nullptr;
  dtCrowd* old = crowd_;
  crowd_ = fresh;
  return old;
}

bool DetourGraph::BuildTileLayers(const NavGeometry& geometry, const std::vector<float>& triBounds,
                                  int tx, int ty, const float* bmin, const float* bmax,
                                  std::string& error) {
  rcConfig tcfg = builders_->config;
  rcVcopy(tcfg.bmin, bmin);
  rcVcopy(tcfg.bmax, bmax);
  const float border = tcfg.borderSize * tcfg.cs;
  // Only x and z grow; the height range is shared by the whole level. The widened box matches the
  // tile size plus two borders set in Build.
  tcfg.bmin[0] -= border;
  tcfg.bmin[2] -= border;
  tcfg.bmax[0] += border;
  tcfg.bmax[2] += border;

  rcContext ctx(false);
  std::vector<int> tris;
  std::vector<unsigned char> areas;
  const int nt = static_cast<int>(geometry.triangles.size() / 3);
  for (int t = 0; t < nt; ++t) {
    // Skips triangles wholly outside the widened box; one that merely touches it is kept.
    if (triBounds[t * 4 + 2] < tcfg.bmin[0] || triBounds[t * 4 + 0] > tcfg.bmax[0] ||
        triBounds[t * 4 + 3] < tcfg.bmin[2] || triBounds[t * 4 + 1] > tcfg.bmax[2])
      continue;
    tris.insert(tris.end(), &geometry.triangles[t * 3], &geometry.triangles[t * 3] + 3);
    // Unwalkable triangles are rasterised too, with area 0, so they still block and cover the
    // ground. A walkable one starts at 0 as well and is marked only if its slope is within the
    // limit.
    areas.push_back(0);
    if (geometry.walkable[t]) {
      rcMarkWalkableTriangles(&ctx, tcfg.walkableSlopeAngle, geometry.vertices.data(),
                              static_cast<int>(geometry.vertices.size() / 3),
                              &tris[tris.size() - 3], 1, &areas.back());
    }
  }
  // Empty ground is not an error: the tile simply stores no layers.
  if (tris.empty()) return true;

  // Frees the three fields on every way out, including the early error returns.
  struct Fields {
    rcHeightfield* solid = rcAllocHeightfield();
    rcCompactHeightfield* compact = rcAllocCompactHeightfield();
    rcHeightfieldLayerSet* layers = rcAllocHeightfieldLayerSet();
    ~Fields() {
      rcFreeHeightField(solid);
      rcFreeCompactHeightfield(compact);
      rcFreeHeightfieldLayerSet(layers);
    }
  } f;
  if (!f.solid || !f.compact || !f.layers ||
      !rcCreateHeightfield(&ctx, *f.solid, tcfg.width, tcfg.height, tcfg.bmin, tcfg.bmax, tcfg.cs,
                           tcfg.ch)) {
    error = "out of memory building a tile";
    return false;
  }
  if (!rcRasterizeTriangles(&ctx, geometry.vertices.data(),
                            static_cast<int>(geometry.vertices.size() / 3), tris.data(),
                            areas.data(), static_cast<int>(areas.size()), *f.solid,
                            tcfg.walkableClimb)) {
    error = "could not rasterise the geometry";
    return false;
  }
  // The order matters: the first filter makes low obstacles walkable again, and run after the
  // ledge filter it would undo some of that filter's work.
  rcFilterLowHangingWalkableObstacles(&ctx, tcfg.walkableClimb, *f.solid);
  rcFilterLedgeSpans(&ctx, tcfg.walkableHeight, tcfg.walkableClimb, *f.solid);
  rcFilterWalkableLowHeightSpans(&ctx, tcfg.walkableHeight, *f.solid);
  // Erosion pulls the walkable area in by the agent radius, so the mesh describes where an agent's
  // centre may be. It must come before the layers are cut, as those are what the tile cache
  // stores.
  if (!rcBuildCompactHeightfield(&ctx, tcfg.walkableHeight, tcfg.walkableClimb, *f.solid,
                                 *f.compact) ||
      !rcErodeWalkableArea(&ctx, tcfg.walkableRadius, *f.compact) ||
      !rcBuildHeightfieldLayers(&ctx, *f.compact, tcfg.borderSize, tcfg.walkableHeight,
                                *f.layers)) {
    error = "could not build the tile layers";
    return false;
  }

  for (int i = 0; i < f.layers->nlayers; ++i) {
    const rcHeightfieldLayer& layer = f.layers->layers[i];
    dtTileCacheLayerHeader header{};
    header.magic = DT_TILECACHE_MAGIC;
    header.version = DT_TILECACHE_VERSION;
    header.tx = tx;
    header.ty = ty;
    // Stacked floors share tx and ty and differ only in this number.
    header.tlayer = i;
    rcVcopy(header.bmin, layer.bmin);
    rcVcopy(header.bmax, layer.bmax);
    header.width = static_cast<unsigned char>(layer.width);
    header.height = static_cast<unsigned char>(layer.height);
    header.minx = static_cast<unsigned char>(layer.minx);
    header.maxx = static_cast<unsigned char>(layer.maxx);
    header.miny = static_cast<unsigned char>(layer.miny);
    header.maxy = static_cast<unsigned char>(layer.maxy);
    header.hmin = static_cast<unsigned short>(layer.hmin);
    header.hmax = static_cast<unsigned short>(layer.hmax);
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (dtStatusFailed(dtBuildTileCacheLayer(&builders_->compressor, &header, layer.heights,
                                             layer.areas, layer.cons, &data, &dataSize))) {
      error = "could not store a tile layer";
      return false;
    }
    // With this flag the cache owns data once addTile succeeds. On failure ownership stays here,
    // so it is freed below.
    if (dtStatusFailed(tileCache_->addTile(data, dataSize, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
      dtFree(data);
      error = "too many tile layers (stacked floors) in one tile";
      return false;
    }
  }
  return true;
}

// Tests a single polygon in place of a full search. out is written only when the result is true.
bool DetourGraph::StandsOver(dtPolyRef ref, const glm::vec3& point, const glm::vec3& extent,
                             glm::vec3& out) const {
  const dtMeshTile* tile = nullptr;
  const dtPoly* poly = nullptr;
  // The lookup checks the reference's salt, so a hint kept from before its tile was rebuilt is
  // refused and not read as another polygon.
  if (!ref || dtStatusFailed(navMesh_->getTileAndPolyByRef(ref, &tile, &poly))) return false;
  // The filter's test, as the search applies it.
  if (poly->getType() != DT_POLYTYPE_GROUND || !(poly->flags & filter_.getIncludeFlags()) ||
      (poly->flags & filter_.getExcludeFlags()))
    return false;
  float h = 0;
  if (dtStatusFailed(query_->getPolyHeight(ref, &point.x, &h))) return false;  // not over it
  const float dy = std::fabs(point.y - h);
  // Both limits apply. With a climb of 0.4 and an extent of 2, a point 0.5 above the polygon is
  // refused here and left to the full search.
  if (dy > tile->header->walkableClimb || dy > extent.y + kEpsilon) return false;
  out = glm::vec3(point.x, h, point.z);
  return true;
}

// Tries the hint and its linked neighbours first, then searches the box. Neither out nor refOut is
// written when nothing is found; a hint of 0 goes straight to the search.
bool DetourGraph::FindNearest(const glm::vec3& point, const glm::vec3& extent, glm::vec3& out,
                              dtPolyRef* refOut, dtPolyRef hint) const {
  if (!query_) return false;
  // A walker seldom leaves its polygon in one frame, and then mostly for a neighbour: standing
  // over one of those (and not above it by more than a climb), nothing is nearer, and the answer
  // is the point under it. (Polygons of a mesh overlap only where floors lie more than a climb
  // apart, so no other polygon ties with it.)
  if (hint && navMesh_) {
    glm::vec3 on;
    dtPolyRef found = 0;
    if (StandsOver(hint, point, extent, on)) {
      found = hint;
    } else {
      const dtMeshTile* tile = nullptr;
      const dtPoly* poly = nullptr;
      if (dtStatusSucceed(navMesh_->getTileAndPolyByRef(hint, &tile, &poly))) {
        // Links also reach polygons in adjoining tiles, so crossing a tile edge stays on this
        // short path. The first neighbour under the point ends the loop.
        for (unsigned int k = poly->firstLink; k != DT_NULL_LINK && !found; k = tile->links[k].next)
          if (StandsOver(tile->links[k].ref, point, extent, on)) found = tile->links[k].ref;
      }
    }
    if (found) {
      out = on;
      if (refOut) *refOut = found;
      return true;
    }
  }
  dtPolyRef ref = 0;
  float nearest[3];
  const float center[3] = {point.x, point.y, point.z};
  const float half[3] = {extent.x, extent.y, extent.z};
  // The search can succeed and still leave ref at 0 when no polygon is near, so both are tested.
  if (dtStatusFailed(query_->findNearestPoly(center, half, &filter_, &ref, nearest)) || !ref)
    return false;
  // Detour picks among polygons whose bounds touch the box, so its answer may lie outside it.
  const glm::vec3 found = ToVec(nearest);
  // Checked per axis, as a box: with an extent of 1, a nearest point 1.5 away along x is refused
  // even if y and z match.
  const glm::vec3 d = glm::abs(found - point);
  if (d.x > extent.x + kEpsilon || d.y > extent.y + kEpsilon || d.z > extent.z + kEpsilon)
    return false;
  out = found;
  if (refOut) *refOut = ref;
  return true;
}

// Snaps both ends to the mesh, finds the polygon corridor, then pulls it straight into corners.
// The early returns leave points empty and endGap at 0, so endGap has meaning only when nodeCount
// is above 0.
void DetourGraph::FindPath(const glm::vec3& from, const glm::vec3& to, const glm::vec3& extent,
                           GraphPath& out) const {
  out.startFound = out.endFound = out.reached = false;
  out.points.clear();
  out.nodeCount = 0;
  out.length = 0;
  out.endGap = 0;
  glm::vec3 start, end;
  dtPolyRef startRef = 0, endRef = 0;
  out.startFound = FindNearest(from, extent, start, &startRef);
  out.endFound = FindNearest(to, extent, end, &endRef);
  if (!out.startFound || !out.endFound) return;

  dtPolyRef polys[kMaxPathPolys];
  int npolys = 0;
  const dtStatus status =
      query_->findPath(startRef, endRef, &start.x, &end.x, &filter_, polys, &npolys, kMaxPathPolys);
  if (dtStatusFailed(status) || npolys == 0) return;
  out.nodeCount = npolys;
  // When the goal can't be reached, the search returns the corridor to the polygon closest to it,
  // and a corridor longer than the buffer is cut short. In both cases the last polygon is not
  // endRef.
  out.reached = polys[npolys - 1] == endRef;
  glm::vec3 last = end;
  // A partial path ends at the point of its last polygon nearest the goal, as the straight path
  // needs an end inside the corridor.
  if (!out.reached) query_->closestPointOnPoly(polys[npolys - 1], &end.x, &last.x, nullptr);

  float corners[kMaxPathCorners * 3];
  int ncorners = 0;
  query_->findStraightPath(&start.x, &last.x, polys, npolys, corners, nullptr, nullptr, &ncorners,
                           kMaxPathCorners);
  out.points.reserve(static_cast<size_t>(ncorners));
  for (int i = 0; i < ncorners; ++i) {
    out.points.push_back(ToVec(&corners[i * 3]));
    if (i > 0) out.length += Distance(out.points[i - 1], out.points[i]);
  }
  // Measured to the point asked for, not the snapped one, so a reached path can have a gap too: a
  // goal 0.3 above the floor gives about 0.3.
  out.endGap = out.points.empty() ? kInfinity : Distance(out.points.back(), to);
}

DetourGraph::CutStatus DetourGraph::AddCut(const CutShape& shape, dtObstacleRef& ref) {
  if (!tileCache_) return CutStatus::Failed;
  // Cuts are stamped into layers that were already eroded, so the footprint is widened here by the
  // agent radius: a cylinder of radius 1 for an agent of 0.5 cuts 1.5. Height is not grown.
  const float grow = std::max(0.0f, settings_.agentRadius);
  dtStatus st;
  if (shape.cylinder) {
    const float pos[3] = {shape.center.x, shape.center.y, shape.center.z};
    st = tileCache_->addObstacle(pos, shape.radius + grow, shape.height, &ref);
  } else {
    const float c[3] = {shape.center.x, shape.center.y, shape.center.z};
    const float h[3] = {shape.halfExtents.x + grow, shape.halfExtents.y,
                        shape.halfExtents.z + grow};
    st = tileCache_->addBoxObstacle(c, h, shape.yRadians, &ref);
  }
  if (dtStatusSucceed(st)) {
    tilesUpToDate_ = false;
    return CutStatus::Ok;
  }
  // This status bit means the cache's request queue is full, which UpdateTiles drains, so the same
  // request can succeed later. Other failures, such as no free obstacle slot, are reported as
  // Failed.
  return (st & DT_BUFFER_TOO_SMALL) ? CutStatus::Busy : CutStatus::Failed;
}

DetourGraph::CutStatus DetourGraph::RemoveCut(dtObstacleRef ref) {
  if (!tileCache_) return CutStatus::Failed;
  const dtStatus st = tileCache_->removeObstacle(ref);
  if (dtStatusSucceed(st)) {
    tilesUpToDate_ = false;
    return CutStatus::Ok;
  }
  return (st & DT_BUFFER_TOO_SMALL) ? CutStatus::Busy : CutStatus::Failed;
}

// Returns true once no tile work is left. If maxTileBuilds runs out first it returns false, and
// the next call carries on from there.
bool DetourGraph::UpdateTiles(int maxTileBuilds) {
  if (!tileCache_ || tilesUpToDate_) return true;
  // Taken before the loop because even a partial update may change tiles.
  meshVersion_ = ++lastMeshVersion;
  // The tile cache rebuilds one tile per update call; loop so a cut lands within the frame.
  bool upToDate = false;
  for (int i = 0; i < maxTileBuilds && !upToDate; ++i) {
    if (dtStatusFailed(tileCache_->update(0, navMesh_, &upToDate))) break;
  }
  tilesUpToDate_ = upToDate;
  return upToDate;
}

bool DetourGraph::tilesUpToDate() const { return tilesUpToDate_; }

int DetourGraph::tileCount() const {
  if (!navMesh_) return 0;
  int n = 0;
  // The const pointer is needed: getTile is public only as a const member, and a call through
  // navMesh_ would pick the private overload.
  const dtNavMesh* nm = navMesh_;
  for (int i = 0; i < nm->getMaxTiles(); ++i) {
    const dtMeshTile* t = nm->getTile(i);
    // getTile returns slots, used or not; one without a header holds no tile.
    if (t && t->header) ++n;
  }
  return n;
}

void DetourGraph::AppendDebugLines(std::vector<NavDebugLine>& out, const glm::vec4& color) const {
  if (!navMesh_) return;
  const dtNavMesh* nm = navMesh_;
  const glm::vec4 inner = color * glm::vec4(1, 1, 1, 0.35f);
  for (int i = 0; i < nm->getMaxTiles(); ++i) {
    const dtMeshTile* tile = nm->getTile(i);
    if (!tile || !tile->header) continue;
    for (int p = 0; p < tile->header->polyCount; ++p) {
      const dtPoly& poly = tile->polys[p];
      if (poly.getType() != DT_POLYTYPE_GROUND) continue;
      for (int j = 0; j < poly.vertCount; ++j) {
        const glm::vec3 a = ToVec(&tile->verts[poly.verts[j] * 3]);
        const glm::vec3 b = ToVec(&tile->verts[poly.verts[(j + 1) % poly.vertCount] * 3]);
        // 0 means nothing adjoins the edge within the tile data, so it is drawn in full colour as
        // an outer border. Edges shared with a polygon or leading to another tile are faint. An
        // edge between two polygons is added once from each side.
        out.push_back({a, b, poly.neis[j] == 0 ? color : inner});
      }
    }
  }
}

// Appends three points per triangle and does not clear out. Heights come from the polygon corners,
// not the finer detail mesh.
void DetourGraph::AppendWalkableTriangles(std::vector<glm::vec3>& out) const {
  if (!navMesh_) return;
  const dtNavMesh* nm = navMesh_;
  for (int i = 0; i < nm->getMaxTiles(); ++i) {
    const dtMeshTile* tile = nm->getTile(i);
    if (!tile || !tile->header) continue;
    for (int p = 0; p < tile->header->polyCount; ++p) {
      const dtPoly& poly = tile->polys[p];
      if (poly.getType() != DT_POLYTYPE_GROUND || (poly.flags & kWalkFlag) == 0) continue;
      const glm::vec3 first = ToVec(&tile->verts[poly.verts[0] * 3]);
      // Navmesh polygons are convex, so a fan from the first corner covers them: 5 corners give 3
      // triangles, or 9 points.
      for (int j = 1; j + 1 < poly.vertCount; ++j) {
        out.push_back(first);
        out.push_back(ToVec(&tile->verts[poly.verts[j] * 3]));
        out.push_back(ToVec(&tile->verts[poly.verts[j + 1] * 3]));
      }
    }
  }
}

}  // namespace eng::detail

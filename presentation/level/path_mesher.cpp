/*
 * Builds a mesh from child markers in `UpdateMesh`: the markers become path points, which are
 * interpolated, resampled, given rounded ends and jittered. Each resulting point yields a pair of
 * edge vertices, and optional walls copy those edges and hang below them. `ConnectTriangle` then
 * fills the index lists and normals, and the result goes to the filters and the collider.
 * Vertices, texture coordinates and normals are parallel arrays, so each vertex needs an entry in
 * all three at the same index.
 */
#include "presentation/level/path_mesher.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/triangle_mesh.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"

namespace vostamar {

namespace {

// Vectors no longer than this count as having no direction.
constexpr float kDegenerate = 0.00001f;

// Coinciding points give a zero vector here, where a plain division would spread NaN into
// positions and normals.
glm::vec3 NormalizedOrZero(const glm::vec3& v) {
  const float length = glm::length(v);
  return length > kDegenerate ? v / length : glm::vec3(0);
}

// The vertical axis turns forward +z into +x (right) and -x (left).
glm::vec3 TurnRight(const glm::vec3& f) { return {f.z, f.y, -f.x}; }
glm::vec3 TurnLeft(const glm::vec3& f) { return {-f.z, f.y, f.x}; }

}  // namespace

void PathMesher::PathPoint::Describe(eng::Fields<PathPoint>& f) {
  f.Field("position", &PathPoint::position);
  f.Field("width", &PathPoint::width);
}

void PathMesher::Describe(eng::Fields<PathMesher>& f) {
  f.Field("_hideOnStart", &PathMesher::_hideOnStart);
  f.Field("_meshRend", &PathMesher::_meshRend);
  f.Field("meshFilter", &PathMesher::meshFilter);
  f.Field("meshCollider", &PathMesher::meshCollider);
  f.Field("_shadowMesh", &PathMesher::_shadowMesh);
  f.Field("subdivisions", &PathMesher::subdivisions);
  f.Field("vertDistance", &PathMesher::vertDistance);
  f.Field("endCapSubdivisions", &PathMesher::endCapSubdivisions);
  f.Field("widthWhobble", &PathMesher::widthWhobble);
  f.Field("positionWhobble", &PathMesher::positionWhobble);
  f.Field("uvUnwrapMode", &PathMesher::uvUnwrapMode);
  f.Field("uvScale", &PathMesher::uvScale);
  f.Field("topNormalsAlwaysFaceDirectlyUp", &PathMesher::topNormalsAlwaysFaceDirectlyUp);
  f.Field("extrudeDownOffset", &PathMesher::extrudeDownOffset);
  f.Field("vertical", &PathMesher::vertical);
  f.Field("loop", &PathMesher::loop);
  f.Field("flipNormals", &PathMesher::flipNormals);
  f.Field("transformsRemember", &PathMesher::transformsRemember);
  f.Field("pathPoints", &PathMesher::pathPoints);
  f.Method("UpdateMesh", &PathMesher::UpdateMesh);
}

void PathMesher::Awake() {
  if (subdivisions < 1) {
    // Interpolating with no points per segment leaves a single point, and every direction
    // read after that would look past the end of the path.
    eng::Log::Error("PathMesher: subdivisions " + std::to_string(subdivisions) +
                        " is below 1 and refused; " + std::to_string(kDefaultSubdivisions) +
                        " is used",
                    this);
    subdivisions = kDefaultSubdivisions;
  }
  // An object that already has a mesh keeps it, and one without a filter builds nothing at this
  // stage, even if it has a collider.
  eng::MeshFilter* filter = GetComponent<eng::MeshFilter>();
  if (filter && !filter->sharedMesh()) UpdateMesh();
}

// End points use their single neighbour and inner points the line between both neighbours, which
// smooths the direction at corners. With `_xzPlaneOnly` the height is removed and the rest
// normalised again, so a slope still gives a unit vector while a vertical stretch gives zero.
glm::vec3 PathMesher::GetForwards(int i, const std::vector<PathPoint>& path, bool _xzPlaneOnly) {
  const int count = static_cast<int>(path.size());
  if (count < 2 || i < 0 || i >= count) return glm::vec3(0);
  auto at = [&](int k) { return path[static_cast<size_t>(k)].position; };
  glm::vec3 d;
  if (i == 0)
    d = at(1) - at(0);
  else if (i == count - 1)
    d = at(i) - at(i - 1);
  else
    d = at(i + 1) - at(i - 1);
  d = NormalizedOrZero(d);
  if (_xzPlaneOnly) {
    d.y = 0;
    d = NormalizedOrZero(d);
  }
  return d;
}

// Appends `_subdivisions` points for each segment, beginning at its start marker and leaving its
// end to the next segment, so no marker is doubled; the last marker is added once at the end.
// Three markers with 3 subdivisions give 2 * 3 + 1 = 7 points. The input is only read, and an
// empty one adds nothing.
void PathMesher::InterpolateModifyer(const std::vector<PathPoint>& _pathIn,
                                     std::vector<PathPoint>& _pathOut, int _subdivisions) {
  if (_pathIn.empty()) return;
  for (size_t a = 0; a + 1 < _pathIn.size(); ++a) {
    const size_t b = a + 1;
    const glm::vec3 pa = _pathIn[a].position, pb = _pathIn[b].position;
    const float dist = glm::length(pb - pa);
    const glm::vec3 fa = GetForwards(static_cast<int>(a), _pathIn, true);
    const glm::vec3 fb = GetForwards(static_cast<int>(b), _pathIn, true);
    for (int i = 0; i < _subdivisions; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(_subdivisions);
      const float c = std::clamp(t, 0.0f, 1.0f);
      // Smoothstep weight: 0 at the segment's start, 0.5 at its middle, 1 at its end. `A` runs
      // forward from the first marker along its direction and `B` runs back from the second, so
      // moving from `A` to `B` by this weight passes through both markers and leaves each along
      // its own direction.
      const float s = c * c * (3 - 2 * c);
      const glm::vec3 A = pa + fa * (t * dist);
      const glm::vec3 B = pb - fb * ((1 - t) * dist);
      _pathOut.push_back({A + (B - A) * s, (1 - s) * _pathIn[a].width + s * _pathIn[b].width});
    }
  }
  _pathOut.push_back(_pathIn.back());
}

// Walks the path in small steps and emits a point whenever the summed steps reach `_maxDistance`.
// With 0.2 and a step of 0.02, that is about every tenth step. The sum carries over from one
// segment to the next, so short segments don't each force a point. The first and last points are
// kept, whatever the spacing before the last.
void PathMesher::ResampleModifyer(std::vector<PathPoint>& _pathOriginal, float _maxDistance,
                                  float _stepSize) {
  if (_pathOriginal.size() < 2 || !(_stepSize > 0)) return;
  std::vector<PathPoint> out;
  out.push_back(_pathOriginal.front());
  float sum = 0;
  for (size_t a = 0; a + 1 < _pathOriginal.size(); ++a) {
    const PathPoint& pa = _pathOriginal[a];
    const PathPoint& pb = _pathOriginal[a + 1];
    // Rounding up makes the real step at most `_stepSize`, and coinciding points give 0 steps and
    // are passed over.
    const int n = static_cast<int>(std::ceil(glm::length(pb.position - pa.position) / _stepSize));
    for (int i = 0; i < n; ++i) {
      sum += _stepSize;
      if (sum >= _maxDistance) {
        const float t = std::clamp(static_cast<float>(i) / static_cast<float>(n), 0.0f, 1.0f);
        out.push_back({pa.position + (pb.position - pa.position) * t,
                       pa.width + (pb.width - pa.width) * t});
        sum = 0;
      }
    }
  }
  out.push_back(_pathOriginal.back());
  _pathOriginal = std::move(out);
}

// Adds `_interpolations` - 1 points beyond each end, reaching outwards by up to nearly the end's
// width while narrowing. With 3 steps, the first lies at 0.58 of the width and keeps 0.81 of it;
// the second lies at 0.82 and keeps 0.46.
void PathMesher::AddRoundedEndsModifyer(std::vector<PathPoint>& _pathModify,
                                        int _interpolations) {
  if (_interpolations < 2 || _pathModify.size() < 2) return;
  // Copies, since the insertions below move the vector's elements; the directions are also read
  // before any cap point exists.
  const PathPoint start = _pathModify.front(), end = _pathModify.back();
  const glm::vec3 fs = GetForwards(0, _pathModify, true);
  const glm::vec3 fe = GetForwards(static_cast<int>(_pathModify.size()) - 1, _pathModify, true);
  std::vector<PathPoint> front, back;
  for (int i = 1; i < _interpolations; ++i) {
    const float u = std::sqrt(static_cast<float>(i) / static_cast<float>(_interpolations));
    front.push_back({start.position - fs * (start.width * u), start.width * (1 - u * u * u)});
    back.push_back({end.position + fe * (end.width * u), end.width * (1 - u * u * u)});
  }
  // Each front point goes before the previous one, so the thinnest comes first.
  _pathModify.insert(_pathModify.begin(), front.rbegin(), front.rend());
  _pathModify.insert(_pathModify.end(), back.begin(), back.end());
}

// Takes three random numbers per point in a fixed order, so changing the order or number of draws
// changes the shape of existing paths. With both amounts at 0.5, x and z move by up to 0.25 and
// the width is scaled by 0.75 to 1.25; the height is left alone.
void PathMesher::WhobbleModifyer(std::vector<PathPoint>& _path, float _widthAmount,
                                 float _posAmount) {
  eng::SeededRandom random(static_cast<int32_t>(7 * _path.size()));
  for (PathPoint& p : _path) {
    const float r1 = static_cast<float>(random.NextDouble());
    const float r2 = static_cast<float>(random.NextDouble());
    const float r3 = static_cast<float>(random.NextDouble());
    p.position.x += (r1 - 0.5f) * _posAmount;
    p.position.z += (r2 - 0.5f) * _posAmount;
    p.width *= 1 + (r3 - 0.5f) * _widthAmount;
  }
}

// River mode takes the texture coordinate from the length along the path and the signed offset
// across it. The other mode uses the vertex's world x and z, so the coordinates depend on where
// the object stands when the mesh is built.
void PathMesher::AddUnwrappedVertTop(const glm::vec3& _pos, std::vector<glm::vec3>& _verts,
                                     std::vector<glm::vec2>& _uvs, float _distanceTraveled,
                                     float _width) const {
  _verts.push_back(_pos);
  if (uvUnwrapMode == UnwrapMode::River) {
    _uvs.push_back(glm::vec2(_distanceTraveled, _width) * uvScale);
  } else {
    const glm::vec3 world = transform().TransformPoint(_pos);
    _uvs.push_back(glm::vec2(world.x, world.z) * uvScale);
  }
}

// The normal comes from the corner order, so `flipNormals` swaps two corners before it is computed
// and reverses both normal and winding. A triangle that is dropped writes neither indices nor
// normals. Shared vertices are overwritten, not averaged: the last triangle kept at a vertex
// decides its normal.
void PathMesher::ConnectTriangle(uint32_t _vertA, uint32_t _vertB, uint32_t _vertC,
                                 std::vector<uint32_t>& _tris, std::vector<glm::vec3>& _normals,
                                 const std::vector<glm::vec3>& _verts, bool _makeNormalsFaceUp,
                                 bool _showFacesFacedDownwards) const {
  if (flipNormals) std::swap(_vertA, _vertC);
  const glm::vec3 b = _verts[_vertB];
  const glm::vec3 n = NormalizedOrZero(glm::cross(_verts[_vertA] - b, _verts[_vertC] - b));
  if (n.y <= 0 && !_showFacesFacedDownwards) return;
  _tris.insert(_tris.end(), {_vertC, _vertB, _vertA});
  const glm::vec3 written = _makeNormalsFaceUp ? eng::kUp : n;
  _normals[_vertA] = _normals[_vertB] = _normals[_vertC] = written;
}

// Everything is worked out in the object's local space, and the filters and collider are only
// touched at the end, so the early returns leave the current mesh alone.
void PathMesher::UpdateMesh() {
  if (subdivisions < 1) {
    eng::Log::Error("PathMesher: subdivisions below 1; the mesh is not rebuilt", this);
    return;
  }
  pathPoints.clear();
  eng::Transform& self = transform();
  // The order of the children is the order of the path.
  for (eng::Transform* child : self.children())
    pathPoints.push_back({child->localPosition(), child->localScale().x});
  if (pathPoints.size() < 2) return;
  // Closing the path after the size check means the repeated marker can't make a single marker
  // count as two.
  if (loop) pathPoints.push_back(pathPoints.front());

  eng::MeshFilter* filter = GetComponent<eng::MeshFilter>();
  eng::MeshCollider* collider = GetComponent<eng::MeshCollider>();
  meshFilter = filter;
  meshCollider = collider;

  std::vector<PathPoint> path;
  InterpolateModifyer(pathPoints, path, subdivisions);
  // The step is a tenth of the spacing, which bounds how far a resampled point can stray from it.
  if (vertDistance > 0.1f) ResampleModifyer(path, vertDistance, vertDistance / 10);
  AddRoundedEndsModifyer(path, endCapSubdivisions);
  WhobbleModifyer(path, widthWhobble, positionWhobble);

  // Top vertices: a pair per point, each pair carrying the length up to the point before it.
  std::vector<glm::vec3> verts;
  std::vector<glm::vec2> uvs;
  // Caps and resampling have changed the number of points, so from here on counts come from
  // `path`, not `pathPoints`.
  const size_t points = path.size();
  float distance = 0;
  for (size_t k = 0; k < points; ++k) {
    const glm::vec3 f = GetForwards(static_cast<int>(k), path, true);
    const glm::vec3 p = path[k].position;
    const float w = path[k].width;
    // The even vertex of a pair is the right edge, or the upper one of a wall, and the odd vertex
    // the left or lower; the triangles below rely on this.
    const glm::vec3 a = vertical ? p + eng::kUp * w : p + TurnRight(f) * w;
    const glm::vec3 b = vertical ? p - eng::kUp * w : p + TurnLeft(f) * w;
    AddUnwrappedVertTop(a, verts, uvs, distance, -w);
    AddUnwrappedVertTop(b, verts, uvs, distance, w);
    if (k > 0) distance += glm::length(p - path[k - 1].position);
  }
  const uint32_t topCount = static_cast<uint32_t>(verts.size());

  // Side walls hang from the top edges, a block of four vertices per segment and side.
  const bool extrude = extrudeDownOffset.y != 0;
  if (extrude) {
    const glm::vec3 o = extrudeDownOffset;
    const float depth = -glm::length(o);
    float d = 0;
    for (size_t side = 0; side < 2; ++side)
      for (size_t j = 1; j < points; ++j) {
        const float next = d + glm::length(path[j].position - path[j - 1].position);
        // The walls get their own copies of the edge vertices, so their normals don't overwrite
        // those of the top. Each block is ordered top, bottom, next top, next bottom.
        const glm::vec3 top0 = verts[2 * (j - 1) + side], top1 = verts[2 * j + side];
        AddUnwrappedVertTop(top0, verts, uvs, d, 0);
        AddUnwrappedVertTop(top0 + o, verts, uvs, d, depth);
        AddUnwrappedVertTop(top1, verts, uvs, next, 0);
        AddUnwrappedVertTop(top1 + o, verts, uvs, next, depth);
        d = next;
      }
  }

  // Vertices whose triangles are all dropped keep this zero normal.
  std::vector<glm::vec3> normals(verts.size(), glm::vec3(0));
  std::vector<uint32_t> top, sides;
  for (size_t i = 0; i + 1 < points; ++i) {
    // For the first segment `b` is 1: the pairs are 0, 1 and 2, 3, and the two triangles use 2, 1,
    // 0 and 1, 2, 3. A `vertical` wall keeps every face, since its normals lie sideways and would
    // fail the upward test.
    const uint32_t b = static_cast<uint32_t>(2 * i + 1);
    ConnectTriangle(b + 1, b, b - 1, top, normals, verts, topNormalsAlwaysFaceDirectlyUp,
                    vertical);
    ConnectTriangle(b, b + 1, b + 2, top, normals, verts, topNormalsAlwaysFaceDirectlyUp,
                    vertical);
  }
  if (extrude) {
    const uint32_t blocks = static_cast<uint32_t>(points - 1);
    // One side's blocks fill `a0` up to `a1`, the other's `b0` up to `b1`. With 5 points there are
    // 10 top vertices and 4 blocks a side, giving 10 to 26 and 26 to 42.
    const uint32_t a0 = topCount, b0 = topCount + 4 * blocks;
    const uint32_t a1 = b0, b1 = b0 + 4 * blocks;
    for (uint32_t v = a0; v < a1; v += 4) {
      ConnectTriangle(v, v + 1, v + 2, sides, normals, verts, false, true);
      ConnectTriangle(v + 3, v + 2, v + 1, sides, normals, verts, false, true);
    }
    // The corner order is the reverse of the first side's, so the two walls face opposite ways.
    for (uint32_t v = b0; v < b1; v += 4) {
      ConnectTriangle(v + 2, v + 1, v, sides, normals, verts, false, true);
      ConnectTriangle(v + 1, v + 2, v + 3, sides, normals, verts, false, true);
    }
    // These four triangles close the two ends between the walls. They reuse wall vertices and come
    // last, so the normals at those corners are the end faces'.
    ConnectTriangle(b0, a0 + 1, a0, sides, normals, verts, false, true);
    ConnectTriangle(a0 + 1, b0, b0 + 1, sides, normals, verts, false, true);
    ConnectTriangle(a1 - 2, a1 - 1, b1 - 2, sides, normals, verts, false, true);
    ConnectTriangle(b1 - 1, b1 - 2, a1 - 1, sides, normals, verts, false, true);
  }

  auto mesh = std::make_shared<eng::Mesh>();
  mesh->SetName(gameObject().name());
  mesh->SetVertices(verts);
  // The top is submesh 0 and the walls submesh 1, which exists only when there is something to
  // extrude.
  mesh->SetSubMeshCount(extrude ? 2 : 1);
  mesh->SetTriangles(top, 0);
  if (extrude) mesh->SetTriangles(sides, 1);
  mesh->SetUV(std::move(uvs));
  mesh->SetNormals(std::move(normals));
  mesh->RecalculateBounds();

  if (filter) {
    filter->SetSharedMesh(mesh);
    // Both filters share one mesh object, so a change made through one shows in the other; without
    // a filter on this object the second gets nothing either.
    if (eng::MeshFilter* shadow = _shadowMesh.get()) shadow->SetSharedMesh(mesh);
  }
  if (collider) {
    auto triangles = std::make_shared<eng::TriangleMesh>();
    // `verts` is emptied by this move, so it has to come after the last use of the vertices.
    triangles->positions = std::move(verts);
    triangles->indices.reserve(top.size() + sides.size());
    for (uint32_t i : top) triangles->indices.push_back(static_cast<int>(i));
    for (uint32_t i : sides) triangles->indices.push_back(static_cast<int>(i));
    // A path with no kept faces (a flipped flat ribbon) has nothing to collide with.
    collider->sharedMesh = triangles->indices.empty() ? nullptr : std::move(triangles);
  }
}

// The children's world positions are noted before the object moves, because moving it carries them
// along. Only positions are handled: the object's rotation and scale stay, and the mesh is not
// rebuilt.
void PathMesher::Nullify() {
  eng::Transform& self = transform();
  std::vector<std::pair<eng::Transform*, glm::vec3>> kept;
  for (eng::Transform* child : self.children()) kept.emplace_back(child, child->position());
  self.SetPosition(glm::vec3(0));
  for (auto& [child, world] : kept) child->SetPosition(world);
}

}  // namespace vostamar

#include "engine/render/mesh_builder.h"

#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace eng {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kMinSegments = 3;
constexpr int kMaxSegments = 1024;

struct Builder {
  std::vector<glm::vec3> v, n;
  std::vector<glm::vec2> uv;
  std::vector<uint32_t> idx;
  uint32_t Add(const glm::vec3& p, const glm::vec3& normal, const glm::vec2& t) {
    v.push_back(p);
    n.push_back(normal);
    uv.push_back(t);
    return static_cast<uint32_t>(v.size() - 1);
  }
  // Winds each triangle so it faces along its vertices' normals; builders then need not track
  // the winding rule of the left-handed view themselves.
  void Tri(uint32_t a, uint32_t b, uint32_t c) {
    glm::vec3 f = glm::cross(v[b] - v[a], v[c] - v[a]);
    if (glm::dot(f, n[a] + n[b] + n[c]) < 0) std::swap(b, c);
    idx.insert(idx.end(), {a, b, c});
  }
  void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    Tri(a, b, c);
    Tri(a, c, d);
  }
  std::shared_ptr<Mesh> Finish(const glm::vec4& color, const char* name) {
    auto m = std::make_shared<Mesh>();
    m->SetName(name);
    m->SetVertices(std::move(v));
    m->SetNormals(std::move(n));
    m->SetUV(std::move(uv));
    m->SetColors(std::vector<glm::vec4>(static_cast<size_t>(m->vertexCount()), color));
    m->SetTriangles(std::move(idx), 0);
    return m;
  }
};

int Segs(int s) { return Clamp(s, kMinSegments, kMaxSegments); }

// A ring of vertices around y at height y with the given radius, normal from `normalOf`.
template <class F>
std::vector<uint32_t> Ring(Builder& b, int segs, float radius, float y, float vCoord, F normalOf) {
  std::vector<uint32_t> out;
  for (int i = 0; i <= segs; ++i) {
    float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segs);
    glm::vec3 dir(std::cos(a), 0, std::sin(a));
    out.push_back(b.Add(dir * radius + glm::vec3(0, y, 0), normalOf(dir),
                        {static_cast<float>(i) / static_cast<float>(segs), vCoord}));
  }
  return out;
}

void Cap(Builder& b, int segs, float radius, float y, bool up) {
  glm::vec3 normal(0, up ? 1.0f : -1.0f, 0);
  uint32_t centre = b.Add({0, y, 0}, normal, {0.5f, 0.5f});
  std::vector<uint32_t> rim;
  for (int i = 0; i <= segs; ++i) {
    float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segs);
    glm::vec3 p(std::cos(a) * radius, y, std::sin(a) * radius);
    rim.push_back(b.Add(p, normal, {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)}));
  }
  for (int i = 0; i < segs; ++i)
    b.Tri(centre, rim[static_cast<size_t>(i)], rim[static_cast<size_t>(i) + 1]);
}

void Strip(Builder& b, const std::vector<uint32_t>& lo, const std::vector<uint32_t>& hi) {
  for (size_t i = 0; i + 1 < lo.size(); ++i) b.Quad(lo[i], lo[i + 1], hi[i + 1], hi[i]);
}

// Deterministic value noise for the island (hash of lattice points, smooth interpolation).
float Hash(int x, int y, int seedValue) {
  const uint32_t seed = static_cast<uint32_t>(seedValue);
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return static_cast<float>(h & 0xffffffu) / static_cast<float>(0xffffff);
}

float ValueNoise(float x, float y, int seed) {
  int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
  float fx = x - static_cast<float>(xi), fy = y - static_cast<float>(yi);
  float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  float a = Hash(xi, yi, seed), b = Hash(xi + 1, yi, seed);
  float c = Hash(xi, yi + 1, seed), d = Hash(xi + 1, yi + 1, seed);
  return LerpUnclamped(LerpUnclamped(a, b, sx), LerpUnclamped(c, d, sx), sy);
}

float SmoothStep(float e0, float e1, float x) {
  float t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

}  // namespace

std::shared_ptr<Mesh> MeshBuilder::Box(const glm::vec3& size, const glm::vec4& color) {
  Builder b;
  glm::vec3 h = size * 0.5f;
  for (int axis = 0; axis < 3; ++axis)
    for (int sign = -1; sign <= 1; sign += 2) {
      glm::vec3 n(0);
      n[axis] = static_cast<float>(sign);
      int u = (axis + 1) % 3, w = (axis + 2) % 3;
      uint32_t q[4];
      const float cu[4] = {-1, 1, 1, -1}, cw[4] = {-1, -1, 1, 1};
      for (int k = 0; k < 4; ++k) {
        glm::vec3 p(0);
        p[axis] = h[axis] * static_cast<float>(sign);
        p[u] = h[u] * cu[k];
        p[w] = h[w] * cw[k];
        q[k] = b.Add(p, n, {cu[k] * 0.5f + 0.5f, cw[k] * 0.5f + 0.5f});
      }
      b.Quad(q[0], q[1], q[2], q[3]);
    }
  return b.Finish(color, "Box");
}

std::shared_ptr<Mesh> MeshBuilder::Sphere(float radius, int segments, int rings,
                                          const glm::vec4& color) {
  Builder b;
  int segs = Segs(segments), rs = Clamp(rings, 2, kMaxSegments);
  std::vector<std::vector<uint32_t>> rows;
  for (int r = 0; r <= rs; ++r) {
    float phi = kPi * static_cast<float>(r) / static_cast<float>(rs);  // from the south pole
    float y = -std::cos(phi), ring = std::sin(phi);
    std::vector<uint32_t> row;
    for (int i = 0; i <= segs; ++i) {
      float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segs);
      glm::vec3 n(std::cos(a) * ring, y, std::sin(a) * ring);
      row.push_back(b.Add(n * radius, n,
                          {static_cast<float>(i) / static_cast<float>(segs),
                           static_cast<float>(r) / static_cast<float>(rs)}));
    }
    rows.push_back(std::move(row));
  }
  for (int r = 0; r < rs; ++r)
    for (int i = 0; i < segs; ++i) {
      auto& lo = rows[static_cast<size_t>(r)];
      auto& hi = rows[static_cast<size_t>(r) + 1];
      size_t k = static_cast<size_t>(i);
      if (r > 0) b.Tri(lo[k], lo[k + 1], hi[k + 1]);
      if (r < rs - 1) b.Tri(lo[k], hi[k + 1], hi[k]);
    }
  return b.Finish(color, "Sphere");
}

std::shared_ptr<Mesh> MeshBuilder::Cylinder(float radius, float height, int segments,
                                            const glm::vec4& color) {
  Builder b;
  int segs = Segs(segments);
  float h = height * 0.5f;
  auto side = [](const glm::vec3& d) { return d; };
  Strip(b, Ring(b, segs, radius, -h, 0, side), Ring(b, segs, radius, h, 1, side));
  Cap(b, segs, radius, h, true);
  Cap(b, segs, radius, -h, false);
  return b.Finish(color, "Cylinder");
}

std::shared_ptr<Mesh> MeshBuilder::Cone(float radius, float height, int segments,
                                        const glm::vec4& color) {
  Builder b;
  int segs = Segs(segments);
  float h = height * 0.5f;
  float slope = height > 0 ? radius / height : 0;
  for (int i = 0; i < segs; ++i) {
    float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(segs);
    float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(segs);
    float am = (a0 + a1) * 0.5f;
    auto normalAt = [&](float a) { return Normalized(glm::vec3(std::cos(a), slope, std::sin(a))); };
    uint32_t p0 = b.Add({std::cos(a0) * radius, -h, std::sin(a0) * radius}, normalAt(a0),
                        {static_cast<float>(i) / static_cast<float>(segs), 0});
    uint32_t p1 = b.Add({std::cos(a1) * radius, -h, std::sin(a1) * radius}, normalAt(a1),
                        {static_cast<float>(i + 1) / static_cast<float>(segs), 0});
    uint32_t tip = b.Add({0, h, 0}, normalAt(am),
                         {(static_cast<float>(i) + 0.5f) / static_cast<float>(segs), 1});
    b.Tri(p0, p1, tip);
  }
  Cap(b, segs, radius, -h, false);
  return b.Finish(color, "Cone");
}

std::shared_ptr<Mesh> MeshBuilder::Capsule(float radius, float height, int segments,
                                           const glm::vec4& color) {
  Builder b;
  int segs = Segs(segments);
  int half = std::max(2, segs / 4);
  float body = std::max(0.0f, height * 0.5f - radius);
  std::vector<std::vector<uint32_t>> rows;
  // South cap, then north cap, each a quarter circle of rings; the body joins them.
  for (int r = 0; r <= 2 * half + 1; ++r) {
    bool north = r > half;
    int k = north ? r - 1 : r;
    float phi = kPi * static_cast<float>(k) / static_cast<float>(2 * half);
    float y = -std::cos(phi), ring = std::sin(phi);
    float offset = north ? body : -body;
    std::vector<uint32_t> row;
    for (int i = 0; i <= segs; ++i) {
      float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segs);
      glm::vec3 n(std::cos(a) * ring, y, std::sin(a) * ring);
      float vy = n.y * radius + offset;
      row.push_back(b.Add(n * radius + glm::vec3(0, offset, 0), n,
                          {static_cast<float>(i) / static_cast<float>(segs),
                           height > 0 ? vy / height + 0.5f : 0.5f}));
    }
    rows.push_back(std::move(row));
  }
  const int last = static_cast<int>(rows.size()) - 1;
  for (int r = 0; r < last; ++r)
    for (int i = 0; i < segs; ++i) {
      auto& lo = rows[static_cast<size_t>(r)];
      auto& hi = rows[static_cast<size_t>(r) + 1];
      size_t k = static_cast<size_t>(i);
      if (r > 0) b.Tri(lo[k], lo[k + 1], hi[k + 1]);
      if (r < last - 1) b.Tri(lo[k], hi[k + 1], hi[k]);
    }
  return b.Finish(color, "Capsule");
}

std::shared_ptr<Mesh> MeshBuilder::Plane(float width, float depth, int subdivisions,
                                         const glm::vec4& color) {
  Builder b;
  int s = Clamp(subdivisions, 1, kMaxSegments);
  for (int z = 0; z <= s; ++z)
    for (int x = 0; x <= s; ++x) {
      float u = static_cast<float>(x) / static_cast<float>(s);
      float w = static_cast<float>(z) / static_cast<float>(s);
      b.Add({(u - 0.5f) * width, 0, (w - 0.5f) * depth}, kUp, {u, w});
    }
  auto at = [&](int x, int z) { return static_cast<uint32_t>(z * (s + 1) + x); };
  for (int z = 0; z < s; ++z)
    for (int x = 0; x < s; ++x) b.Quad(at(x, z), at(x + 1, z), at(x + 1, z + 1), at(x, z + 1));
  return b.Finish(color, "Plane");
}

namespace {
constexpr float kFlagHalfThickness = 0.02f;
}  // namespace

std::shared_ptr<Mesh> MeshBuilder::Flag(float width, float height, int columns, float amplitude,
                                        const glm::vec4& color) {
  Builder b;
  const int c = Clamp(columns, 1, kMaxSegments);
  std::vector<glm::vec3> wave;
  for (int side = 0; side < 2; ++side) {
    const glm::vec3 normal(0, 0, side == 0 ? -1.0f : 1.0f);
    const uint32_t first = static_cast<uint32_t>(b.v.size());
    for (int x = 0; x <= c; ++x) {
      const float u = static_cast<float>(x) / static_cast<float>(c);
      // The two faces stand a little apart, as a cloth's do, so each one's outline clears the other.
      for (int y = 0; y <= 1; ++y)
        b.Add({u * width, (y - 0.5f) * height, normal.z * kFlagHalfThickness}, normal,
              {u, static_cast<float>(y)});
      const float bend = amplitude * u * std::sin(u * 2.5f * kPi);
      wave.insert(wave.end(), 2, glm::vec3(0, 0, bend));
    }
    for (int x = 0; x < c; ++x) {
      const uint32_t a = first + static_cast<uint32_t>(2 * x);
      b.Quad(a, a + 2, a + 3, a + 1);
    }
  }
  auto m = b.Finish(color, "Flag");
  m->AddBlendShape("Wave", std::move(wave));
  return m;
}

std::shared_ptr<Mesh> MeshBuilder::Disc(float radius, int segments, const glm::vec4& color) {
  Builder b;
  Cap(b, Segs(segments), radius, 0, true);
  return b.Finish(color, "Disc");
}

namespace {

// Distance from (x, z) to the stroke's line (to its only point when it has one).
float StrokeDistance(const IslandStroke& st, float x, float z) {
  const glm::vec2 p(x, z);
  if (st.points.empty()) return kInfinity;
  float best = glm::length(p - st.points[0]);
  for (size_t i = 1; i < st.points.size(); ++i) {
    const glm::vec2 a = st.points[i - 1], ab = st.points[i] - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0 ? Clamp01(glm::dot(p - a, ab) / len2) : 0;
    best = std::min(best, glm::length(p - (a + ab * t)));
  }
  return best;
}

// How far a river carves at (x, z): 1 across its bed, easing to 0 over banks half its width.
float RiverCarve(const IslandStroke& river, float x, float z) {
  const float half = std::max(0.05f, river.width * 0.5f);
  return SmoothStep(half * 2, half, StrokeDistance(river, x, z));
}

// A road's line sampled about every `step` units, each sample with its sideways direction.
void RoadSamples(const IslandStroke& road, float step, std::vector<glm::vec2>& points,
                 std::vector<glm::vec2>& sides) {
  for (size_t i = 1; i < road.points.size(); ++i) {
    const glm::vec2 a = road.points[i - 1], b = road.points[i];
    const int n = std::max(1, static_cast<int>(std::ceil(glm::length(b - a) / step)));
    for (int k = i == 1 ? 0 : 1; k <= n; ++k)
      points.push_back(a + (b - a) * (static_cast<float>(k) / static_cast<float>(n)));
  }
  for (size_t i = 0; i < points.size(); ++i) {
    const glm::vec2 d = points[std::min(i + 1, points.size() - 1)] - points[i > 0 ? i - 1 : 0];
    const float len = glm::length(d);
    sides.push_back(len > 0 ? glm::vec2(-d.y, d.x) / len : glm::vec2(1, 0));
  }
}

// The land before the rivers: a plateau sloping to the shore, the sea floor beyond.
float BaseHeight(const IslandSettings& s, float x, float z) {
  // Between a circle and a rounded square: the p-norm grows from 2 to 8 with the squareness.
  const float p = 2 + 6 * Clamp01(s.squareness);
  const float r = p == 2 ? std::sqrt(x * x + z * z)
                         : std::pow(std::pow(std::fabs(x), p) + std::pow(std::fabs(z), p), 1 / p);
  float angle = std::atan2(z, x);
  // The shore wobbles with low-frequency noise around the circle.
  float wobble =
      ValueNoise(std::cos(angle) * 2.0f + 10, std::sin(angle) * 2.0f + 10, s.seed) - 0.5f;
  float shore = std::max(1.0f, s.radius * (1 + s.roughness * wobble));
  float inner = std::max(0.0f, shore - std::max(0.01f, s.beachWidth));
  float t = SmoothStep(shore, inner, r);  // 1 on the plateau, 0 at the shore
  float bumps = (ValueNoise(x * 0.15f, z * 0.15f, s.seed + 7) - 0.5f) * 2 * s.bumps;
  if (s.flatRadius > 0)
    bumps *= SmoothStep(s.flatRadius, s.flatRadius + 6, std::sqrt(x * x + z * z));
  float land = t * (s.height + bumps * t);
  float sea = -s.seabedDepth * SmoothStep(shore, shore + s.margin * 0.6f, r);
  return r < shore ? land : sea;
}

float Carved(const IslandSettings& s, float base, float x, float z) {
  float carve = 0;
  for (const IslandStroke& river : s.rivers)
    carve = std::max(carve, river.depth * RiverCarve(river, x, z));
  return base - carve;
}

float RiverAt(const IslandSettings& s, float x, float z) {
  float most = 0;
  for (const IslandStroke& river : s.rivers) most = std::max(most, RiverCarve(river, x, z));
  return most;
}

// The island's grid of corners, shared by the render mesh and the ground.
struct IslandGrid {
  int n = 0;
  float extent = 0;
  std::vector<glm::vec3> corners;  // carved heights
  std::vector<float> water;        // river water height at the corner, below the land
  std::vector<bool> carved;        // a river carves the corner

  explicit IslandGrid(const IslandSettings& s) {
    n = Clamp(s.resolution, 2, 512);
    extent = s.radius * (1 + s.roughness) * (1 + 0.42f * Clamp01(s.squareness)) + s.margin;
    const float cell = 2 * extent / static_cast<float>(n);
    const size_t count = static_cast<size_t>((n + 1) * (n + 1));
    corners.reserve(count);
    carved.reserve(count);
    water.reserve(count);
    for (int j = 0; j <= n; ++j)
      for (int i = 0; i <= n; ++i) {
        float x = -extent + cell * static_cast<float>(i);
        float z = -extent + cell * static_cast<float>(j);
        const float b = BaseHeight(s, x, z);
        corners.push_back({x, Carved(s, b, x, z), z});
        // Halfway down the deepest river, so the water also hides under the banks around it.
        float depth = 0;
        bool inRiver = false;
        for (const IslandStroke& river : s.rivers) {
          depth = std::max(depth, river.depth);
          inRiver = inRiver || RiverCarve(river, x, z) > 0;
        }
        water.push_back(b - depth * 0.5f);
        carved.push_back(inRiver);
      }
  }
  int Index(int i, int j) const { return j * (n + 1) + i; }
  // The height of the grid's triangles at (x, z), as drawn.
  float SurfaceHeight(float x, float z) const {
    const float cell = 2 * extent / static_cast<float>(n);
    const float fx = (x + extent) / cell, fz = (z + extent) / cell;
    const int i = Clamp(static_cast<int>(std::floor(fx)), 0, n - 1);
    const int j = Clamp(static_cast<int>(std::floor(fz)), 0, n - 1);
    const float u = Clamp01(fx - static_cast<float>(i)), w = Clamp01(fz - static_cast<float>(j));
    auto h = [&](int a, int b) { return corners[static_cast<size_t>(Index(i + a, j + b))].y; };
    if ((i + j) % 2 == 0)  // diagonal from (0, 0) to (1, 1)
      return u >= w ? h(0, 0) + (h(1, 0) - h(0, 0)) * u + (h(1, 1) - h(1, 0)) * w
                    : h(0, 0) + (h(1, 1) - h(0, 1)) * u + (h(0, 1) - h(0, 0)) * w;
    // diagonal from (1, 0) to (0, 1)
    return u + w <= 1 ? h(0, 0) + (h(1, 0) - h(0, 0)) * u + (h(0, 1) - h(0, 0)) * w
                      : h(1, 1) + (h(0, 1) - h(1, 1)) * (1 - u) + (h(1, 0) - h(1, 1)) * (1 - w);
  }
  // The two triangles of cell (i, j) as corner indices; the diagonal alternates so the facets
  // do not all lean one way.
  std::array<std::array<int, 3>, 2> Cell(int i, int j) const {
    const int a = Index(i, j), b = Index(i + 1, j), c = Index(i + 1, j + 1), d = Index(i, j + 1);
    if ((i + j) % 2 == 0) return {{{a, b, c}, {a, c, d}}};
    return {{{a, b, d}, {b, c, d}}};
  }
};

}  // namespace

float MeshBuilder::IslandHeight(const IslandSettings& s, float x, float z) {
  return Carved(s, BaseHeight(s, x, z), x, z);
}

std::shared_ptr<Mesh> MeshBuilder::Island(const IslandSettings& s) {
  const IslandGrid grid(s);
  const int n = grid.n;
  const float extent = grid.extent;

  // Flat shading: each triangle gets its own vertices, normal and colour, the low-poly look.
  std::vector<glm::vec3> v, nrm;
  std::vector<glm::vec4> col;
  std::vector<glm::vec2> uv;
  constexpr int kParts = 6;
  std::array<std::vector<uint32_t>, kParts> parts;
  const std::array<glm::vec4, kParts> colours = {s.grassColor, s.sandColor,  s.rockColor,
                                                  s.seabedColor, s.roadColor, s.waterColor};
  const size_t triangles = static_cast<size_t>(n) * static_cast<size_t>(n) * 2;
  v.reserve(triangles * 3);
  auto partOf = [&](const glm::vec3& centre, const glm::vec3& normal) {
    if (centre.y < -0.05f) return IslandPart::Seabed;
    if (normal.y < 0.75f) return IslandPart::Rock;
    if (RiverAt(s, centre.x, centre.z) > 0.5f) return IslandPart::Sand;  // the river bed
    if (centre.y < 0.35f * s.height) return IslandPart::Sand;
    return IslandPart::Grass;
  };
  auto tri = [&](glm::vec3 a, glm::vec3 b, glm::vec3 c, std::optional<IslandPart> part) {
    glm::vec3 f = glm::cross(b - a, c - a);
    if (f.y < 0) {
      std::swap(b, c);
      f = -f;
    }
    glm::vec3 normal = Normalized(f);
    const IslandPart p = part ? *part : partOf((a + b + c) / 3.0f, normal);
    std::vector<uint32_t>& idx = parts[static_cast<size_t>(p)];
    for (const glm::vec3& q : {a, b, c}) {
      idx.push_back(static_cast<uint32_t>(v.size()));
      v.push_back(q);
      nrm.push_back(normal);
      col.push_back(colours[static_cast<size_t>(p)]);
      uv.push_back({(q.x + extent) / (2 * extent), (q.z + extent) / (2 * extent)});
    }
  };
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i)
      for (const auto& t : grid.Cell(i, j)) {
        const glm::vec3 &a = grid.corners[static_cast<size_t>(t[0])],
                        &b = grid.corners[static_cast<size_t>(t[1])],
                        &c = grid.corners[static_cast<size_t>(t[2])];
        tri(a, b, c, std::nullopt);
        // River water over the carved cells, above the sea; hidden under the banks.
        glm::vec3 w[3];
        bool river = false, aboveSea = false;
        for (int k = 0; k < 3; ++k) {
          const size_t q = static_cast<size_t>(t[static_cast<size_t>(k)]);
          w[k] = {grid.corners[q].x, grid.water[q], grid.corners[q].z};
          river = river || grid.carved[q];
          aboveSea = aboveSea || grid.water[q] > 0;
        }
        if (river && aboveSea) tri(w[0], w[1], w[2], IslandPart::RiverWater);
      }
  // Roads: ribbons laid a little above the land along their lines, so their edges run smooth.
  for (const IslandStroke& road : s.roads) {
    if (road.points.size() < 2) continue;
    std::vector<glm::vec2> points, sides;
    RoadSamples(road, 0.6f, points, sides);
    auto at = [&](glm::vec2 p) { return glm::vec3(p.x, grid.SurfaceHeight(p.x, p.y) + 0.05f, p.y); };
    // Strips across the width about as fine as the grid, so the land never shows through.
    const int across = std::max(1, static_cast<int>(std::ceil(road.width / 0.6f)));
    auto corner = [&](size_t i, int k) {
      const float f = static_cast<float>(k) / static_cast<float>(across) - 0.5f;
      return at(points[i] + sides[i] * (f * road.width));
    };
    for (size_t i = 1; i < points.size(); ++i)
      for (int k = 0; k < across; ++k) {
        const glm::vec3 a = corner(i - 1, k), b = corner(i - 1, k + 1);
        const glm::vec3 c = corner(i, k + 1), d = corner(i, k);
        if (std::min({a.y, b.y, c.y, d.y}) < 0.05f) continue;  // not into the sea
        tri(a, b, c, IslandPart::Road);
        tri(a, c, d, IslandPart::Road);
      }
  }
  auto m = std::make_shared<Mesh>();
  m->SetName("Island");
  m->SetVertices(std::move(v));
  m->SetNormals(std::move(nrm));
  m->SetColors(std::move(col));
  m->SetUV(std::move(uv));
  m->SetSubMeshCount(kParts);
  for (int p = 0; p < kParts; ++p) m->SetTriangles(std::move(parts[static_cast<size_t>(p)]), p);
  return m;
}

void MeshBuilder::IslandGround(const IslandSettings& s, float wallHeight,
                               std::vector<glm::vec3>& positions, std::vector<int>& indices) {
  const IslandGrid grid(s);
  const int first = static_cast<int>(positions.size());
  positions.insert(positions.end(), grid.corners.begin(), grid.corners.end());
  // Each undirected edge of the land's triangles with the number of triangles using it.
  std::map<std::pair<int, int>, int> edges;
  auto edge = [&](int a, int b) { ++edges[{std::min(a, b), std::max(a, b)}]; };
  for (int j = 0; j < grid.n; ++j)
    for (int i = 0; i < grid.n; ++i)
      for (auto t : grid.Cell(i, j)) {
        bool land = true;
        for (int q : t) land = land && grid.corners[static_cast<size_t>(q)].y >= 0;
        if (!land) continue;
        const glm::vec3 &a = grid.corners[static_cast<size_t>(t[0])],
                        &b = grid.corners[static_cast<size_t>(t[1])],
                        &c = grid.corners[static_cast<size_t>(t[2])];
        if (glm::cross(b - a, c - a).y < 0) std::swap(t[1], t[2]);  // face up
        for (int q : t) indices.push_back(first + q);
        edge(t[0], t[1]);
        edge(t[1], t[2]);
        edge(t[2], t[0]);
      }
  for (const auto& [e, uses] : edges) {
    if (uses != 1) continue;
    const glm::vec3 a = grid.corners[static_cast<size_t>(e.first)];
    const glm::vec3 b = grid.corners[static_cast<size_t>(e.second)];
    const int base = static_cast<int>(positions.size());
    positions.insert(positions.end(), {a, b, b + glm::vec3(0, wallHeight, 0),
                                       a + glm::vec3(0, wallHeight, 0)});
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
}

std::shared_ptr<Mesh> MeshBuilder::Rock(int seed, const glm::vec4& color) {
  // An octahedron split twice, its corners pushed in and out by noise, each face flat.
  std::vector<glm::vec3> corners = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0},
                                    {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  std::vector<std::array<int, 3>> faces = {{0, 2, 4}, {4, 2, 1}, {1, 2, 5}, {5, 2, 0},
                                           {4, 3, 0}, {1, 3, 4}, {5, 3, 1}, {0, 3, 5}};
  for (int split = 0; split < 2; ++split) {
    std::map<std::pair<int, int>, int> middles;
    auto middle = [&](int a, int b) {
      const auto key = std::make_pair(std::min(a, b), std::max(a, b));
      auto it = middles.find(key);
      if (it != middles.end()) return it->second;
      corners.push_back(Normalized(corners[static_cast<size_t>(a)] +
                                   corners[static_cast<size_t>(b)]));
      const int id = static_cast<int>(corners.size()) - 1;
      middles[key] = id;
      return id;
    };
    std::vector<std::array<int, 3>> next;
    for (const auto& f : faces) {
      const int ab = middle(f[0], f[1]), bc = middle(f[1], f[2]), ca = middle(f[2], f[0]);
      next.push_back({f[0], ab, ca});
      next.push_back({ab, f[1], bc});
      next.push_back({ca, bc, f[2]});
      next.push_back({ab, bc, ca});
    }
    faces = std::move(next);
  }
  for (size_t i = 0; i < corners.size(); ++i) {
    glm::vec3& c = corners[i];
    const float lump = ValueNoise(c.x * 1.7f + 5, c.z * 1.7f + c.y * 2.3f + 5, seed);
    c *= 0.5f * (0.75f + 0.45f * lump);
    c.y = c.y < 0 ? c.y * 0.35f : c.y;  // a flatter underside to sit on the ground
  }
  Builder b;
  for (const auto& f : faces) {
    const glm::vec3 p0 = corners[static_cast<size_t>(f[0])],
                    p1 = corners[static_cast<size_t>(f[1])],
                    p2 = corners[static_cast<size_t>(f[2])];
    const glm::vec3 centre = (p0 + p1 + p2) / 3.0f;
    glm::vec3 normal = Normalized(glm::cross(p1 - p0, p2 - p0));
    if (glm::dot(normal, centre) < 0) normal = -normal;
    const glm::vec2 t(0.5f + centre.x, 0.5f + centre.z);
    b.Tri(b.Add(p0, normal, t), b.Add(p1, normal, t), b.Add(p2, normal, t));
  }
  return b.Finish(color, "Rock");
}

}  // namespace eng

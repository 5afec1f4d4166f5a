/*
 * Generates meshes in code: simple solids, a flag with a wave shape, a noise-shaped rock and a
 * whole island. The solids collect vertices and indices in a Builder, which fixes the winding and
 * turns them into a Mesh. An island starts as settings that Problem checks; Shape turns them into
 * a height function, and IslandTerrain samples that function at the grid corners. The drawn mesh,
 * the ground with its walls and the navigation lists read those same corners, so they agree with
 * one another. Bad settings give a flat island instead of a failure.
 */
#include "engine/render/mesh_builder.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/content/content.h"
#include "engine/core/log.h"
#include "engine/services/files.h"

namespace eng {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kMinSegments = 3;
constexpr int kMaxSegments = 1024;

// Collects one mesh's streams side by side: Add puts one entry into v, n and uv together, so an
// index means the same vertex in all three. Finish moves the arrays out, which ends the builder's
// use.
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
    // A positive dot product means the face already points with its normals; a negative one swaps
    // two corners to turn it round. A triangle without area gives 0 and is kept in the order
    // given. The vertices and their normals must be added before Tri is called.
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
    // Vertices go in first: the colour fill reads their count and SetTriangles refuses indices
    // beyond it.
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
  // The loop runs to segs inclusive, so the last vertex repeats the first position with u = 1
  // instead of 0. Without it the final quad would run the texture backwards from near 1 to 0.
  for (int i = 0; i <= segs; ++i) {
    float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segs);
    glm::vec3 dir(std::cos(a), 0, std::sin(a));
    out.push_back(b.Add(dir * radius + glm::vec3(0, y, 0), normalOf(dir),
                        {static_cast<float>(i) / static_cast<float>(segs), vCoord}));
  }
  return out;
}

// Adds its own rim rather than sharing the side's, because the cap's normals point along y and a
// vertex holds one normal only.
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
  // The cubic weights have zero slope at both ends, which hides creases at the lattice lines; fx =
  // 0.25 gives sx = 0.0625 * 2.5 = 0.156. At whole coordinates the result is the hash of that
  // point.
  float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  float a = Hash(xi, yi, seed), b = Hash(xi + 1, yi, seed);
  float c = Hash(xi, yi + 1, seed), d = Hash(xi + 1, yi + 1, seed);
  return LerpUnclamped(LerpUnclamped(a, b, sx), LerpUnclamped(c, d, sx), sy);
}

// The edges may be given in falling order: e0 = 4, e1 = 2 and x = 3 give t = (3 - 4) / (2 - 4) =
// 0.5 and a result of 0.5, with 1 below e1 and 0 above e0. The two edges must differ, as their
// difference is the divisor.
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
      // u and w are the two axes other than `axis`: for axis 0 they are y and z, and a size of (2,
      // 4, 6) puts that face's corners at y = -2 or 2 and z = -3 or 3. Each face has four vertices
      // of its own, 24 in all, so its normal stays flat up to the edge.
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
      // At the south row the lower edge has shrunk to a point, so the first triangle has no area
      // and is left out; at the north row the same holds for the second. With 3 segments and 2
      // rings this leaves 6 triangles rather than 12.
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
  // The side leans inward by radius over height, so its normal leans up by the same ratio: radius
  // 1 and height 2 give (cos a, 0.5, sin a) before normalising. A height of 0 or less falls back
  // to level normals instead of dividing by it.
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
    // The tip is added anew for each segment so that it can carry the normal at that segment's
    // middle angle; one shared tip would have a single normal for all sides.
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
  // `height` counts the round ends: height 2 and radius 0.5 shift each cap by 0.5, putting the
  // poles at -1 and +1. When height is below twice the radius the shift is 0 and a sphere remains.
  float body = std::max(0.0f, height * 0.5f - radius);
  std::vector<std::vector<uint32_t>> rows;
  // South cap, then north cap, each a quarter circle of rings; the body joins them.
  for (int r = 0; r <= 2 * half + 1; ++r) {
    bool north = r > half;
    // The equator ring is made twice, once shifted down and once up, and the strip between the two
    // is the straight body. With half = 4, rows 4 and 5 both get k = 4.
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
  // Offsets must be pushed in the order the vertices are added, two per column on both sides,
  // giving 4 * (c + 1) in total; AddBlendShape refuses a list of another length.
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
      // The factor u holds the edge at x = 0 still and lets the wave grow towards the other end,
      // where sin(2.5 pi) = 1 gives the full amplitude. Both sides use the same bend, so their gap
      // is kept.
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

// Distance from (x, z) to the stroke's line (to its only point when it has one), with where the
// nearest point lies along the line as a fraction of its length.
float StrokeDistance(const IslandStroke& st, float x, float z, float* along = nullptr) {
  const glm::vec2 p(x, z);
  if (st.points.empty()) return kInfinity;
  float best = glm::length(p - st.points[0]);
  float bestAt = 0, run = 0;
  for (size_t i = 1; i < st.points.size(); ++i) {
    const glm::vec2 a = st.points[i - 1], ab = st.points[i] - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0 ? Clamp01(glm::dot(p - a, ab) / len2) : 0;
    const float d = glm::length(p - (a + ab * t));
    const float len = std::sqrt(len2);
    if (d < best) {
      best = d;
      // For the points (0, 0), (10, 0), (10, 10) and the position (12, 5), the second segment wins
      // with d = 2 and t = 0.5: bestAt = 10 + 5 = 15 of a total of 20, so `along` is 0.75.
      bestAt = run + t * len;
    }
    run += len;
  }
  if (along) *along = run > 0 ? bestAt / run : 0;
  return best;
}

// The nearest point of the stroke's line to (x, z).
glm::vec2 NearestOnStroke(const IslandStroke& st, float x, float z) {
  const glm::vec2 p(x, z);
  glm::vec2 best = st.points[0];
  for (size_t i = 1; i < st.points.size(); ++i) {
    const glm::vec2 a = st.points[i - 1], ab = st.points[i] - a;
    const float len2 = glm::dot(ab, ab);
    const glm::vec2 q = a + ab * (len2 > 0 ? Clamp01(glm::dot(p - a, ab) / len2) : 0.0f);
    if (glm::length(p - q) < glm::length(p - best)) best = q;
  }
  return best;
}

// 1 within half the stroke's width of its line, easing to 0 over its falloff.
float StrokeWeight(const IslandStroke& st, float distance) {
  // With width 4 and falloff 2 the weight is 1 up to distance 2, 0.5 at 3 and 0 from 4 on. The
  // minimum falloff keeps SmoothStep's two edges apart, so a falloff of 0 gives a near-vertical
  // side.
  const float half = std::max(0.0f, st.width * 0.5f);
  const float fall = std::max(0.01f, st.falloff);
  return SmoothStep(half + fall, half, distance);
}

// A road's line sampled about every `step` units, each sample with its sideways direction.
void RoadSamples(const IslandStroke& road, float step, std::vector<glm::vec2>& points,
                 std::vector<glm::vec2>& sides) {
  for (size_t i = 1; i < road.points.size(); ++i) {
    const glm::vec2 a = road.points[i - 1], b = road.points[i];
    const int n = std::max(1, static_cast<int>(std::ceil(glm::length(b - a) / step)));
    // Later segments start at k = 1 because their first point is the previous segment's last. A
    // length of 2.5 with step 1 is split into 3 equal parts, so rounding up keeps the spacing
    // within one step.
    for (int k = i == 1 ? 0 : 1; k <= n; ++k)
      points.push_back(a + (b - a) * (static_cast<float>(k) / static_cast<float>(n)));
  }
  for (size_t i = 0; i < points.size(); ++i) {
    // The direction comes from the two neighbours, or at the ends from the point itself and one
    // neighbour, so the sideways vector turns gradually at a bend. When those two points coincide,
    // a fixed side stands in.
    const glm::vec2 d = points[std::min(i + 1, points.size() - 1)] - points[i > 0 ? i - 1 : 0];
    const float len = glm::length(d);
    sides.push_back(len > 0 ? glm::vec2(-d.y, d.x) / len : glm::vec2(1, 0));
  }
}

// Signed distance to a closed polygon: positive inside.
float PolygonDistance(const std::vector<glm::vec2>& poly, glm::vec2 p) {
  float best = kInfinity;
  bool inside = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const glm::vec2 a = poly[j], b = poly[i], ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0 ? Clamp01(glm::dot(p - a, ab) / len2) : 0;
    best = std::min(best, glm::length(p - (a + ab * t)));
    // Counts the edges that a ray towards +x crosses; an odd count means inside. The uneven
    // comparison assigns a corner at the ray's height to one side and skips level edges, so b.y -
    // a.y is not 0 when it divides. In the square from (0, 0) to (4, 4), the point (1, 2) crosses
    // just the edge at x = 4 and gets distance +1.
    if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) / (b.y - a.y) * (b.x - a.x))
      inside = !inside;
  }
  return inside ? best : -best;
}

bool Finite(float v) { return std::isfinite(v); }
bool Finite(glm::vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Larger numbers than these are no island of this game, and would overflow the grid's maths.
constexpr float kMaxCoordinate = 10000;
constexpr float kMaxHeight = 1000;
constexpr int kMaxResolution = 512;

bool ReadPgm16(const std::string& path, int expectedSide, std::vector<uint16_t>& out,
               std::string& error) {
  std::string bytes;
  if (!Files::ReadText(path, bytes)) {
    error = "the height image \"" + path + "\" cannot be read";
    return false;
  }
  size_t pos = 0;
  auto skipSpace = [&] {
    while (pos < bytes.size()) {
      if (bytes[pos] == '#') {
        while (pos < bytes.size() && bytes[pos] != '\n') ++pos;
      } else if (std::isspace(static_cast<unsigned char>(bytes[pos]))) {
        ++pos;
      } else {
        break;
      }
    }
  };
  // Reads at most seven digits and fails if another follows, so a very long number cannot overflow
  // v: 1234567 passes and 12345678 does not.
  auto number = [&](long& v) {
    skipSpace();
    v = 0;
    size_t digits = 0;
    while (pos < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[pos])) &&
           digits < 7) {
      v = v * 10 + (bytes[pos++] - '0');
      ++digits;
    }
    return digits > 0 && (pos >= bytes.size() || !std::isdigit(static_cast<unsigned char>(bytes[pos])));
  };
  long w = 0, h = 0, maxValue = 0;
  // The comma expression moves pos past the two-byte tag once it has matched and yields false, so
  // the chain of tests carries on to the numbers. The last test makes sure that a byte is left for
  // the separator.
  if (bytes.size() < 2 || bytes[0] != 'P' || bytes[1] != '5' || (pos = 2, false) ||
      !number(w) || !number(h) || !number(maxValue) || pos >= bytes.size()) {
    error = "the height image \"" + path + "\" is not a binary PGM";
    return false;
  }
  ++pos;  // the one whitespace byte before the samples
  if (maxValue < 256 || maxValue > 65535) {
    error = "the height image \"" + path + "\" is not 16-bit (its largest sample is " +
            std::to_string(maxValue) + ")";
    return false;
  }
  if (w != expectedSide || h != expectedSide) {
    error = "the height image \"" + path + "\" is " + std::to_string(w) + " x " +
            std::to_string(h) + "; the grid needs " + std::to_string(expectedSide) + " x " +
            std::to_string(expectedSide) + " (resolution + 1)";
    return false;
  }
  const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
  if (bytes.size() - pos < count * 2) {
    error = "the height image \"" + path + "\" is cut short";
    return false;
  }
  out.resize(count);
  for (size_t i = 0; i < count; ++i) {
    // Samples are stored high byte first. Each is capped at the file's maximum and stretched to
    // 0..65535: 500 with a maximum of 1000 becomes 32767.
    const auto hi = static_cast<unsigned char>(bytes[pos + 2 * i]);
    const auto lo = static_cast<unsigned char>(bytes[pos + 2 * i + 1]);
    out[i] = static_cast<uint16_t>(std::min<long>((hi << 8 | lo), maxValue) * 65535 / maxValue);
  }
  return true;
}

std::string ImagePath(const std::string& path) {
  if (path.empty() || path.front() == '/') return path;
  if (Content* c = Content::Current()) return c->ResolvePath(path);
  return path;
}

}  // namespace

// The shaping function: the outline (or image) and the strokes, in their fixed order.
struct IslandTerrain::Shape {
  IslandSettings s;
  std::vector<IslandStroke> strokes;  // every stroke, rivers and roads included
  std::vector<uint16_t> image;
  int n = 2;
  float extent = 1;
  std::vector<float> rampStart, rampEnd, lakeLevel;  // per stroke; used by their kinds

  // The stages run in this order and Height stops after the one asked for. A stage that needs a
  // height elsewhere uses one from an earlier stage, which keeps the recursion finite.
  enum Stage { kRaised, kCarved, kRamped, kFinal };

  explicit Shape(IslandSettings settings, std::vector<uint16_t> samples)
      : s(std::move(settings)), image(std::move(samples)) {
    for (IslandStroke r : s.rivers) {
      r.kind = IslandStrokeKind::River;
      r.falloff = r.width * 0.5f;  // banks half the width, as rivers always had
      strokes.push_back(std::move(r));
    }
    for (IslandStroke r : s.roads) {
      r.kind = IslandStrokeKind::Road;
      strokes.push_back(std::move(r));
    }
    for (const IslandStroke& st : s.strokes) strokes.push_back(st);
    // front(), back() and NearestOnStroke need at least one point. Removal comes before the
    // per-stroke arrays are sized, so index k means the same stroke in all of them.
    strokes.erase(std::remove_if(strokes.begin(), strokes.end(),
                                 [](const IslandStroke& st) { return st.points.empty(); }),
                  strokes.end());
    n = s.resolution;
    // extent is half the side of the square grid, which is centred on the origin. A coast wins
    // over a size and a size over a radius, the same choice as in Base; size (40, 20) with margin
    // 10 gives 20 + 10 = 30.
    const float wobble = 1 + s.roughness;
    if (s.coast.size() >= 3) {
      float far = 0;
      for (glm::vec2 p : s.coast) far = std::max({far, std::fabs(p.x), std::fabs(p.y)});
      extent = far + s.margin;
    } else if (s.size.x > 0 && s.size.y > 0) {
      extent = std::max(s.size.x, s.size.y) * 0.5f + s.margin;
    } else {
      extent = s.radius * wobble * (1 + 0.42f * Clamp01(s.squareness)) + s.margin;
    }
    extent = std::max(extent, 1.0f);
    rampStart.assign(strokes.size(), 0);
    rampEnd.assign(strokes.size(), 0);
    lakeLevel.assign(strokes.size(), 0);
    // Lake levels come first because the ramps' kCarved heights read them, while kRaised does not.
    // With land at 4 and depth 2, the water stands at 3 and Height puts the bed at 2.
    for (size_t k = 0; k < strokes.size(); ++k) {
      const IslandStroke& st = strokes[k];
      if (st.kind == IslandStrokeKind::Lake)
        lakeLevel[k] = Height(st.points.front().x, st.points.front().y, kRaised) - st.depth * 0.5f;
    }
    for (size_t k = 0; k < strokes.size(); ++k) {
      const IslandStroke& st = strokes[k];
      if (st.kind != IslandStrokeKind::Ramp) continue;
      rampStart[k] = Height(st.points.front().x, st.points.front().y, kCarved);
      rampEnd[k] = Height(st.points.back().x, st.points.back().y, kCarved);
    }
  }

  float Cell() const { return 2 * extent / static_cast<float>(n); }

  // The land from the outline or the image, before any stroke.
  float Base(float x, float z) const {
    if (!image.empty()) {
      const int side = n + 1;
      const float fx = Clamp((x + extent) / Cell(), 0.0f, static_cast<float>(n));
      const float fz = Clamp((extent - z) / Cell(), 0.0f, static_cast<float>(n));  // row 0 north
      // At the far edge fx equals n; capping i at n - 1 makes u = 1 there, so at(1, 0) still reads
      // inside the image. Positions beyond the grid were clamped and take the edge height.
      const int i = std::min(static_cast<int>(fx), n - 1), j = std::min(static_cast<int>(fz), n - 1);
      const float u = fx - static_cast<float>(i), w = fz - static_cast<float>(j);
      auto at = [&](int a, int b) {
        const float v = image[static_cast<size_t>((j + b) * side + i + a)] / 65535.0f;
        return s.heightImageRange.x + v * (s.heightImageRange.y - s.heightImageRange.x);
      };
      return LerpUnclamped(LerpUnclamped(at(0, 0), at(1, 0), u), LerpUnclamped(at(0, 1), at(1, 1), u),
                           w);
    }
    float inland;  // distance inside the shore, negative out at sea
    if (s.coast.size() >= 3 || (s.size.x > 0 && s.size.y > 0)) {
      float half;
      if (s.coast.size() >= 3) {
        inland = PolygonDistance(s.coast, {x, z});
        glm::vec2 lo(kInfinity), hi(-kInfinity);
        for (glm::vec2 p : s.coast) {
          lo = glm::min(lo, p);
          hi = glm::max(hi, p);
        }
        half = std::min(hi.x - lo.x, hi.y - lo.y) * 0.5f;
      } else {
        const glm::vec2 h = s.size * 0.5f;
        const glm::vec2 q(std::fabs(x) - h.x, std::fabs(z) - h.y);
        // Outside, the first term is the distance to the rectangle; inside, the second is the
        // negative distance to the nearest side. With size (40, 20), the point (15, 0) gives
        // inland = 5 and (23, 14) gives -5.
        inland = -(glm::length(glm::max(q, glm::vec2(0))) + std::min(std::max(q.x, q.y), 0.0f));
        half = std::min(h.x, h.y);
      }
      // The shore wobbles with slow noise along it.
      inland += (ValueNoise(x * 0.06f + 10, z * 0.06f + 10, s.seed) - 0.5f) * s.roughness * half;
    } else {
      // Between a circle and a rounded square: the p-norm grows from 2 to 8 with the squareness.
      const float p = 2 + 6 * Clamp01(s.squareness);
      // With squareness 0, p is 2 and r the plain distance. With squareness 1, p is 8 and the
      // point (1, 1) gets r = 1.09 instead of 1.41, so the corners reach further out.
      const float r = p == 2 ? std::sqrt(x * x + z * z)
                             : std::pow(std::pow(std::fabs(x), p) + std::pow(std::fabs(z), p), 1 / p);
      // The noise is read along a circle in noise space, so the shore meets itself without a jump
      // where atan2 wraps from pi to -pi.
      const float angle = std::atan2(z, x);
      // The shore wobbles with low-frequency noise around the circle.
      const float wobble =
          ValueNoise(std::cos(angle) * 2.0f + 10, std::sin(angle) * 2.0f + 10, s.seed) - 0.5f;
      inland = std::max(1.0f, s.radius * (1 + s.roughness * wobble)) - r;
    }
    const float t = SmoothStep(0, std::max(0.01f, s.beachWidth), inland);  // 1 on the plateau
    float bumps = (ValueNoise(x * 0.15f, z * 0.15f, s.seed + 7) - 0.5f) * 2 * s.bumps;
    if (s.flatRadius > 0)
      bumps *= SmoothStep(s.flatRadius, s.flatRadius + 6, std::sqrt(x * x + z * z));
    // Both branches meet at 0 on the shoreline. Inland the bumps are scaled by t twice and so fade
    // faster than the land: t = 0.5, height 4 and bumps 1 give 0.5 * (4 + 0.5) = 2.25. At sea the
    // full depth is reached at 0.6 of the margin.
    if (inland > 0) return t * (s.height + bumps * t);
    return -s.seabedDepth * SmoothStep(0, s.margin * 0.6f, -inland);
  }

  // The height after the strokes up to `stage`; `water` and `wet` report rivers and lakes.
  float Height(float x, float z, Stage stage, float* water = nullptr, float* wet = nullptr,
               float* dry = nullptr) const {
    float h = Base(x, z);
    // Ridges and cliffs combine by maximum, so where a ridge of 3 crosses a cliff of 5 the land
    // rises by at most 5, not 8.
    float raise = 0;
    for (const IslandStroke& st : strokes) {
      if (st.kind != IslandStrokeKind::Ridge && st.kind != IslandStrokeKind::Cliff) continue;
      const float d = StrokeDistance(st, x, z);
      float r;
      if (st.kind == IslandStrokeKind::Ridge)  // the crest on the line, its flanks easing down
        r = st.height * SmoothStep(st.width * 0.5f + std::max(0.01f, st.falloff), 0, d);
      else
        r = st.height * StrokeWeight(st, d);
      raise = std::max(raise, r);
    }
    h += raise;
    if (stage == kRaised) return h;
    // Cuts are measured from this height, not from the running h, and the deepest wins: two rivers
    // of depth 2 crossing on land at 5 leave 3, not 1.
    const float raised = h;
    float nearestWet = kInfinity, wetMost = 0, gorgeMost = 0;
    float level = -kInfinity;
    for (size_t k = 0; k < strokes.size(); ++k) {
      const IslandStroke& st = strokes[k];
      if (st.kind != IslandStrokeKind::River && st.kind != IslandStrokeKind::Lake &&
          st.kind != IslandStrokeKind::Gorge)
        continue;
      const float d = StrokeDistance(st, x, z);
      const float w = StrokeWeight(st, d);
      if (st.kind == IslandStrokeKind::Lake) {
        // A lake has one flat bed, unlike a river, whose bed follows the land. min(raised, bed)
        // stops the lake from lifting ground that is already lower.
        const float bed = lakeLevel[k] - st.depth * 0.5f;
        if (w > 0) h = std::min(h, LerpUnclamped(raised, std::min(raised, bed), w));
      } else if (w > 0) {
        h = std::min(h, raised - st.depth * w);
      }
      if (st.kind == IslandStrokeKind::Gorge) {
        gorgeMost = std::max(gorgeMost, w);
        continue;
      }
      wetMost = std::max(wetMost, w);
      // The water of the nearest river or lake, so it also lies under the banks beside it.
      const float edge = d - st.width * 0.5f;
      // `edge` is the distance from the stroke's border, so a wide river can win over a narrow one
      // whose line is nearer. A level is set however far away the water is; `wet` tells whether it
      // applies here.
      if (edge < nearestWet) {
        nearestWet = edge;
        level = st.kind == IslandStrokeKind::Lake ? lakeLevel[k] : raised - st.depth * 0.5f;
      }
    }
    if (water) *water = level;
    if (wet) *wet = wetMost;
    if (dry) *dry = gorgeMost;
    if (stage == kCarved) return h;
    for (size_t k = 0; k < strokes.size(); ++k) {
      const IslandStroke& st = strokes[k];
      if (st.kind != IslandStrokeKind::Ramp) continue;
      float along = 0;
      const float w = StrokeWeight(st, StrokeDistance(st, x, z, &along));
      // The target runs straight from one end's height to the other's: from 2 to 6, a point at
      // along = 0.25 aims at 3. Crossing ramps apply in list order, each blending over the last.
      if (w > 0) h = LerpUnclamped(h, LerpUnclamped(rampStart[k], rampEnd[k], along), w);
    }
    if (stage == kRamped) return h;
    float roadMost = 0, roadLevel = h;
    for (const IslandStroke& st : strokes) {
      if (st.kind != IslandStrokeKind::Road) continue;
      const float w = StrokeWeight(st, StrokeDistance(st, x, z));
      if (w <= roadMost) continue;
      const glm::vec2 c = NearestOnStroke(st, x, z);
      roadMost = w;
      // Taking the height at the centre line makes the road level from side to side. Stopping at
      // kRamped means the call does not come back to the road stage.
      roadLevel = Height(c.x, c.y, kRamped);
    }
    if (roadMost > 0) h = LerpUnclamped(h, roadLevel, roadMost);
    return h;
  }
};

// Returns an empty string for usable settings, otherwise the first problem found. The resolution
// is checked before the image, which must have resolution + 1 samples a side, and the image comes
// last as it reads a file.
std::string IslandTerrain::Problem(const IslandSettings& s) {
  // The finite test covers NaN, for which a comparison with the limit alone would be false and let
  // it pass.
  auto bad = [](float v, float limit) { return !Finite(v) || std::fabs(v) > limit; };
  if (s.resolution < 2 || s.resolution > kMaxResolution)
    return "the resolution " + std::to_string(s.resolution) + " is outside 2..512";
  for (float v : {s.radius, s.margin, s.beachWidth})
    if (bad(v, kMaxCoordinate)) return "a size is not a finite number below 10000";
  for (float v : {s.height, s.seabedDepth, s.bumps, s.roughness, s.squareness, s.flatRadius,
                  s.heightImageRange.x, s.heightImageRange.y})
    if (bad(v, kMaxHeight)) return "a height or factor is not a finite number below 1000";
  if (s.radius < 0 || s.margin < 0 || s.beachWidth < 0 || s.seabedDepth < 0)
    return "a size or depth is negative";
  if (!Finite(s.size) || s.size.x < 0 || s.size.y < 0 || s.size.x > kMaxCoordinate * 2 ||
      s.size.y > kMaxCoordinate * 2 || ((s.size.x > 0) != (s.size.y > 0)))
    return "the size (" + std::to_string(s.size.x) + ", " + std::to_string(s.size.y) +
           ") is not two positive numbers";
  if (s.coast.size() == 1 || s.coast.size() == 2) return "the coast needs three points or more";
  for (glm::vec2 p : s.coast)
    if (!Finite(p) || std::fabs(p.x) > kMaxCoordinate || std::fabs(p.y) > kMaxCoordinate)
      return "a coast point is not a finite number below 10000";
  for (const auto* list : {&s.strokes, &s.rivers, &s.roads})
    for (const IslandStroke& st : *list) {
      for (glm::vec2 p : st.points)
        if (!Finite(p) || std::fabs(p.x) > kMaxCoordinate || std::fabs(p.y) > kMaxCoordinate)
          return "a stroke point is not a finite number below 10000";
      for (float v : {st.width, st.depth, st.height, st.falloff})
        if (bad(v, kMaxHeight) || v < 0) return "a stroke's width, depth, height or falloff is "
                                                "negative or not a finite number below 1000";
    }
  if (!s.heightImage.empty()) {
    std::vector<uint16_t> samples;
    std::string error;
    const std::string path = ImagePath(s.heightImage);
    if (path.empty()) return "the height image \"" + s.heightImage + "\" is outside the content";
    if (!ReadPgm16(path, s.resolution + 1, samples, error)) return error;
  }
  return {};
}

IslandTerrain::IslandTerrain(const IslandSettings& settings) {
  IslandSettings s = settings;
  std::vector<uint16_t> samples;
  std::string problem = Problem(s);
  if (problem.empty() && !s.heightImage.empty()) {
    std::string error;
    if (!ReadPgm16(ImagePath(s.heightImage), s.resolution + 1, samples, error)) problem = error;
  }
  if (!problem.empty()) {
    Log::Error("Island: " + problem + "; a flat island stands in its place");
    // The fallback begins with default settings, turns off the noise and takes just the caller's
    // colours. The samples are cleared so that Base uses the outline, not the image.
    IslandSettings flat;
    flat.roughness = 0;
    flat.bumps = 0;
    flat.resolution = 32;
    flat.grassColor = s.grassColor;
    flat.sandColor = s.sandColor;
    flat.rockColor = s.rockColor;
    flat.seabedColor = s.seabedColor;
    flat.roadColor = s.roadColor;
    flat.waterColor = s.waterColor;
    s = flat;
    samples.clear();
    fallback_ = true;
  }
  shape_ = std::make_unique<Shape>(std::move(s), std::move(samples));
  n_ = shape_->n;
  extent_ = shape_->extent;
  const float cell = cellSize();
  const size_t count = static_cast<size_t>((n_ + 1) * (n_ + 1));
  corners_.reserve(count);
  water_.reserve(count);
  wet_.reserve(count);
  // Corners are stored row by row, x fastest, and the water arrays use the same index. With n_ = 2
  // and extent 10 the cells are 10 wide and x takes -10, 0 and 10.
  for (int j = 0; j <= n_; ++j)
    for (int i = 0; i <= n_; ++i) {
      const float x = -extent_ + cell * static_cast<float>(i);
      const float z = -extent_ + cell * static_cast<float>(j);
      float water = -kInfinity, wet = 0;
      corners_.push_back({x, shape_->Height(x, z, Shape::kFinal, &water, &wet), z});
      water_.push_back(water);
      wet_.push_back(wet > 0);
    }
}

// Defined here, where Shape is complete, because deleting it through the owning pointer needs the
// full type.
IslandTerrain::~IslandTerrain() = default;

float IslandTerrain::cellSize() const { return 2 * extent_ / static_cast<float>(n_); }

// Evaluates the height function itself, so between corners it can differ from HeightAt, which
// follows the flat triangles that are drawn.
float IslandTerrain::SampleHeight(float x, float z) const {
  return shape_->Height(x, z, Shape::kFinal);
}

std::optional<float> IslandTerrain::WaterAt(float x, float z) const {
  float water = -kInfinity, wet = 0;
  const float h = shape_->Height(x, z, Shape::kFinal, &water, &wet);
  // A level is reported for dry places too, so the weight must be checked as well; on the upper
  // banks the weight is positive but the land stands above the water.
  if (wet <= 0 || water <= h) return std::nullopt;
  return water;
}

float IslandTerrain::HeightAt(float x, float z) const {
  const float cell = cellSize();
  const float fx = (x + extent_) / cell, fz = (z + extent_) / cell;
  const int i = Clamp(static_cast<int>(std::floor(fx)), 0, n_ - 1);
  const int j = Clamp(static_cast<int>(std::floor(fz)), 0, n_ - 1);
  const float u = Clamp01(fx - static_cast<float>(i)), w = Clamp01(fz - static_cast<float>(j));
  auto h = [&](int a, int b) { return corners_[static_cast<size_t>(Index(i + a, j + b))].y; };
  // Both branches interpolate on the plane of the triangle that holds the point and must split the
  // cell as Cell does. Corner heights 0 at (0, 0), 1 at (1, 0) and 3 at (1, 1), with u = 0.5 and w
  // = 0.25, give 0 + 1 * 0.5 + 2 * 0.25 = 1.
  if ((i + j) % 2 == 0)  // diagonal from (0, 0) to (1, 1)
    return u >= w ? h(0, 0) + (h(1, 0) - h(0, 0)) * u + (h(1, 1) - h(1, 0)) * w
                  : h(0, 0) + (h(1, 1) - h(0, 1)) * u + (h(0, 1) - h(0, 0)) * w;
  // diagonal from (1, 0) to (0, 1)
  return u + w <= 1 ? h(0, 0) + (h(1, 0) - h(0, 0)) * u + (h(0, 1) - h(0, 0)) * w
                    : h(1, 1) + (h(0, 1) - h(1, 1)) * (1 - u) + (h(1, 0) - h(1, 1)) * (1 - w);
}

// The two triangles of cell (i, j) as corner indices; the diagonal alternates so the facets do
// not all lean one way.
std::array<std::array<int, 3>, 2> IslandTerrain::Cell(int i, int j) const {
  // a, b, c, d run round the cell from its low corner. Cell (0, 0) is cut from a to c, cell (1, 0)
  // from b to d; a change here must be repeated in HeightAt.
  const int a = Index(i, j), b = Index(i + 1, j), c = Index(i + 1, j + 1), d = Index(i, j + 1);
  if ((i + j) % 2 == 0) return {{{a, b, c}, {a, c, d}}};
  return {{{a, b, d}, {b, c, d}}};
}

std::shared_ptr<Mesh> IslandTerrain::BuildMesh() const {
  const IslandSettings& s = shape_->s;
  const int n = n_;
  const float extent = extent_;
  // Flat shading: each triangle gets its own vertices, normal and colour, the low-poly look.
  std::vector<glm::vec3> v, nrm;
  std::vector<glm::vec4> col;
  std::vector<glm::vec2> uv;
  constexpr int kParts = 6;
  std::array<std::vector<uint32_t>, kParts> parts;
  // Indexed by the IslandPart value, which is also the sub-mesh number, so the order here must
  // follow that enum.
  const std::array<glm::vec4, kParts> colours = {s.grassColor, s.sandColor,  s.rockColor,
                                                  s.seabedColor, s.roadColor, s.waterColor};
  const size_t triangles = static_cast<size_t>(n) * static_cast<size_t>(n) * 2;
  v.reserve(triangles * 3);
  // The first match wins: below the sea, then steep, with 0.75 being about 41 degrees from level,
  // then river, lake and gorge beds, then height. A steep river bank is therefore rock, not sand.
  auto partOf = [&](const glm::vec3& centre, const glm::vec3& normal) {
    if (centre.y < -0.05f) return IslandPart::Seabed;
    if (normal.y < 0.75f) return IslandPart::Rock;
    if (!shape_->strokes.empty()) {
      float water = 0, wet = 0, dry = 0;
      shape_->Height(centre.x, centre.z, Shape::kCarved, &water, &wet, &dry);
      if (wet > 0.5f) return IslandPart::Sand;  // the river or lake bed
      if (dry > 0.5f) return IslandPart::Rock;  // the gorge floor
    }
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
      for (const auto& t : Cell(i, j)) {
        const glm::vec3 &a = corners_[static_cast<size_t>(t[0])],
                        &b = corners_[static_cast<size_t>(t[1])],
                        &c = corners_[static_cast<size_t>(t[2])];
        tri(a, b, c, std::nullopt);
        // Water over the wet cells, above the sea; hidden under the banks.
        glm::vec3 w[3];
        bool wet = false, aboveSea = false, anyLevel = true;
        // A triangle gets water when some corner is wet and some corner's level is above 0, not
        // necessarily the same one. All three levels must be finite, because a corner holds minus
        // infinity when there is no river or lake.
        for (int k = 0; k < 3; ++k) {
          const size_t q = static_cast<size_t>(t[static_cast<size_t>(k)]);
          anyLevel = anyLevel && std::isfinite(water_[q]);
          w[k] = {corners_[q].x, water_[q], corners_[q].z};
          wet = wet || wet_[q];
          aboveSea = aboveSea || water_[q] > 0;
        }
        if (wet && aboveSea && anyLevel) tri(w[0], w[1], w[2], IslandPart::RiverWater);
      }
  // Roads: ribbons laid a little above the land along their lines, so their edges run smooth.
  for (const IslandStroke& road : shape_->strokes) {
    if (road.kind != IslandStrokeKind::Road || road.points.size() < 2) continue;
    std::vector<glm::vec2> points, sides;
    RoadSamples(road, 0.6f, points, sides);
    // Uses HeightAt rather than SampleHeight because the ribbon has to lie on the drawn facets.
    auto at = [&](glm::vec2 p) { return glm::vec3(p.x, HeightAt(p.x, p.y) + 0.05f, p.y); };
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
  // The count is fixed up front and empty parts are set too, so a sub-mesh number means the same
  // part on every island. Vertices were set earlier because SetTriangles checks against them.
  m->SetSubMeshCount(kParts);
  for (int p = 0; p < kParts; ++p) m->SetTriangles(std::move(parts[static_cast<size_t>(p)]), p);
  return m;
}

void IslandTerrain::Ground(float wallHeight, std::vector<glm::vec3>& positions,
                           std::vector<int>& indices) const {
  // Appends to what the caller already has, so indices are shifted by the old size. All corners
  // are copied, sea corners included, which keeps a corner's index at first + q.
  const int first = static_cast<int>(positions.size());
  positions.insert(positions.end(), corners_.begin(), corners_.end());
  // Each undirected edge of the land's triangles with the number of triangles using it.
  std::map<std::pair<int, int>, int> edges;
  auto edge = [&](int a, int b) { ++edges[{std::min(a, b), std::max(a, b)}]; };
  for (int j = 0; j < n_; ++j)
    for (int i = 0; i < n_; ++i)
      for (auto t : Cell(i, j)) {
        bool land = true;
        for (int q : t) land = land && corners_[static_cast<size_t>(q)].y >= 0;
        if (!land) continue;
        const glm::vec3 &a = corners_[static_cast<size_t>(t[0])],
                        &b = corners_[static_cast<size_t>(t[1])],
                        &c = corners_[static_cast<size_t>(t[2])];
        if (glm::cross(b - a, c - a).y < 0) std::swap(t[1], t[2]);  // face up
        for (int q : t) indices.push_back(first + q);
        edge(t[0], t[1]);
        edge(t[1], t[2]);
        edge(t[2], t[0]);
      }
  for (const auto& [e, uses] : edges) {
    // An edge used twice lies between two land triangles; one used once is the border, at the sea
    // or at the rim of the grid, and gets an upright wall of two triangles.
    if (uses != 1) continue;
    const glm::vec3 a = corners_[static_cast<size_t>(e.first)];
    const glm::vec3 b = corners_[static_cast<size_t>(e.second)];
    const int base = static_cast<int>(positions.size());
    positions.insert(positions.end(), {a, b, b + glm::vec3(0, wallHeight, 0),
                                       a + glm::vec3(0, wallHeight, 0)});
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
}

void IslandTerrain::Navigation(float maxSlope, std::vector<glm::vec3>& walkVertices,
                               std::vector<int>& walkIndices,
                               std::vector<glm::vec3>& blockVertices,
                               std::vector<int>& blockIndices) const {
  // Compares cosines instead of angles: a limit of 45 degrees gives 0.707, and a face whose normal
  // has a smaller y is too steep.
  const float minUp = std::cos(Clamp(maxSlope, 0.0f, 90.0f) * kDeg2Rad);
  const int walkFirst = static_cast<int>(walkVertices.size());
  walkVertices.insert(walkVertices.end(), corners_.begin(), corners_.end());
  // Maps a grid corner to its place in blockVertices, -1 until first used. Blocked triangles thus
  // share corners and unused ones are not copied, unlike the walk list, which receives the whole
  // grid.
  std::vector<int> blockOf(corners_.size(), -1);
  for (int j = 0; j < n_; ++j)
    for (int i = 0; i < n_; ++i)
      for (auto t : Cell(i, j)) {
        bool land = true, flooded = false;
        for (int q : t) {
          const size_t k = static_cast<size_t>(q);
          land = land && corners_[k].y >= 0;
          flooded = flooded || (wet_[k] && water_[k] > corners_[k].y + 0.05f);
        }
        if (!land) continue;
        const glm::vec3 &a = corners_[static_cast<size_t>(t[0])],
                        &b = corners_[static_cast<size_t>(t[1])],
                        &c = corners_[static_cast<size_t>(t[2])];
        glm::vec3 f = glm::cross(b - a, c - a);
        if (f.y < 0) {
          std::swap(t[1], t[2]);
          f = -f;
        }
        const bool steep = Normalized(f).y < minUp;
        if (!steep && !flooded) {
          for (int q : t) walkIndices.push_back(walkFirst + q);
          continue;
        }
        for (int q : t) {
          int& to = blockOf[static_cast<size_t>(q)];
          if (to < 0) {
            to = static_cast<int>(blockVertices.size());
            blockVertices.push_back(corners_[static_cast<size_t>(q)]);
          }
          blockIndices.push_back(to);
        }
      }
}

// Invalid settings and image islands go through IslandTerrain, which supplies the flat fallback or
// loads the samples but builds the whole grid for one answer. Otherwise Shape alone evaluates the
// point. For many queries keep one IslandTerrain and call SampleHeight.
float MeshBuilder::IslandHeight(const IslandSettings& s, float x, float z) {
  if (!IslandTerrain::Problem(s).empty()) return IslandTerrain(s).SampleHeight(x, z);
  if (!s.heightImage.empty()) return IslandTerrain(s).SampleHeight(x, z);
  return IslandTerrain::Shape(s, {}).Height(x, z, IslandTerrain::Shape::kFinal);
}

std::shared_ptr<Mesh> MeshBuilder::Island(const IslandSettings& s) {
  return IslandTerrain(s).BuildMesh();
}

void MeshBuilder::IslandGround(const IslandSettings& s, float wallHeight,
                               std::vector<glm::vec3>& positions, std::vector<int>& indices) {
  IslandTerrain(s).Ground(wallHeight, positions, indices);
}

// Each split turns a face into four, so 8 faces become 128 and 6 corners become 66. Builder then
// gets three vertices a face, 384 in all. The shape depends on nothing but the seed, so a seed
// gives the same rock again.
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
    // The corners lie around the origin, so the face centre serves as the outward direction; Tri
    // then winds the face to match, whatever order the three Add calls run in.
    if (glm::dot(normal, centre) < 0) normal = -normal;
    const glm::vec2 t(0.5f + centre.x, 0.5f + centre.z);
    b.Tri(b.Add(p0, normal, t), b.Add(p1, normal, t), b.Add(p2, normal, t));
  }
  return b.Finish(color, "Rock");
}

}  // namespace eng

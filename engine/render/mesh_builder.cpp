#include "engine/render/mesh_builder.h"

#include <cmath>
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

std::shared_ptr<Mesh> MeshBuilder::Disc(float radius, int segments, const glm::vec4& color) {
  Builder b;
  Cap(b, Segs(segments), radius, 0, true);
  return b.Finish(color, "Disc");
}

float MeshBuilder::IslandHeight(const IslandSettings& s, float x, float z) {
  float r = std::sqrt(x * x + z * z);
  float angle = std::atan2(z, x);
  // The shore wobbles with low-frequency noise around the circle.
  float wobble =
      ValueNoise(std::cos(angle) * 2.0f + 10, std::sin(angle) * 2.0f + 10, s.seed) - 0.5f;
  float shore = std::max(1.0f, s.radius * (1 + s.roughness * wobble));
  float inner = std::max(0.0f, shore - std::max(0.01f, s.beachWidth));
  float t = SmoothStep(shore, inner, r);  // 1 on the plateau, 0 at the shore
  float bumps = (ValueNoise(x * 0.15f, z * 0.15f, s.seed + 7) - 0.5f) * 2 * s.bumps;
  float land = t * (s.height + bumps * t);
  float sea = -s.seabedDepth * SmoothStep(shore, shore + s.margin * 0.6f, r);
  return r < shore ? land : sea;
}

std::shared_ptr<Mesh> MeshBuilder::Island(const IslandSettings& s) {
  const int n = Clamp(s.resolution, 2, 512);
  const float extent = (s.radius * (1 + s.roughness) + s.margin);
  const float cell = 2 * extent / static_cast<float>(n);
  std::vector<glm::vec3> grid;
  grid.reserve(static_cast<size_t>((n + 1) * (n + 1)));
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) {
      float x = -extent + cell * static_cast<float>(i);
      float z = -extent + cell * static_cast<float>(j);
      grid.push_back({x, IslandHeight(s, x, z), z});
    }
  auto at = [&](int i, int j) { return grid[static_cast<size_t>(j * (n + 1) + i)]; };

  // Flat shading: each triangle gets its own vertices, normal and colour, the low-poly look.
  std::vector<glm::vec3> v, nrm;
  std::vector<glm::vec4> col;
  std::vector<glm::vec2> uv;
  std::vector<uint32_t> idx;
  const size_t triangles = static_cast<size_t>(n) * static_cast<size_t>(n) * 2;
  v.reserve(triangles * 3);
  auto colourOf = [&](const glm::vec3& centre, const glm::vec3& normal) {
    if (centre.y < -0.05f) return s.seabedColor;
    if (normal.y < 0.75f) return s.rockColor;
    if (centre.y < 0.35f * s.height) return s.sandColor;
    return s.grassColor;
  };
  auto tri = [&](glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    glm::vec3 f = glm::cross(b - a, c - a);
    if (f.y < 0) {
      std::swap(b, c);
      f = -f;
    }
    glm::vec3 normal = Normalized(f);
    glm::vec4 colour = colourOf((a + b + c) / 3.0f, normal);
    for (const glm::vec3& p : {a, b, c}) {
      idx.push_back(static_cast<uint32_t>(v.size()));
      v.push_back(p);
      nrm.push_back(normal);
      col.push_back(colour);
      uv.push_back({(p.x + extent) / (2 * extent), (p.z + extent) / (2 * extent)});
    }
  };
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      // Alternate the diagonal so the facets do not all lean one way.
      if ((i + j) % 2 == 0) {
        tri(at(i, j), at(i + 1, j), at(i + 1, j + 1));
        tri(at(i, j), at(i + 1, j + 1), at(i, j + 1));
      } else {
        tri(at(i, j), at(i + 1, j), at(i, j + 1));
        tri(at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
      }
    }
  auto m = std::make_shared<Mesh>();
  m->SetName("Island");
  m->SetVertices(std::move(v));
  m->SetNormals(std::move(nrm));
  m->SetColors(std::move(col));
  m->SetUV(std::move(uv));
  m->SetTriangles(std::move(idx), 0);
  return m;
}

}  // namespace eng

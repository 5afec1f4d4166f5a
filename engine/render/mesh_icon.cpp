/*
 * Rasterises a mesh into a square texture on the CPU. Vertices are rotated into view space,
 * measured, then scaled and centred into pixel coordinates; each triangle then gets one flat shade
 * and is depth-tested pixel by pixel. The float colours become bytes at the end, and a mesh
 * without vertices skips straight to that step.
 */
#include "engine/render/mesh_icon.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng {

std::shared_ptr<Texture> MeshIcon::Bake(const Mesh& mesh, const std::vector<glm::vec4>& colors,
                                        const MeshIconSettings& settings) {
  const int s = std::clamp(settings.size, 8, 1024);
  const auto su = static_cast<size_t>(s);
  std::vector<glm::vec4> color(su * su, settings.background);
  // Larger z is nearer the viewer, so minus infinity lets the first face win at any pixel.
  std::vector<float> depth(su * su, -std::numeric_limits<float>::infinity());
  // The right-hand rotation applies first: the mesh turns by view, then tilts about the screen's x
  // axis.
  const glm::quat turn = AngleAxis(settings.tilt, glm::vec3(1, 0, 0)) * settings.view;
  const auto& verts = mesh.vertices();
  std::vector<glm::vec3> p(verts.size());
  glm::vec3 lo(std::numeric_limits<float>::infinity()), hi(-std::numeric_limits<float>::infinity());
  for (size_t i = 0; i < verts.size(); ++i) {
    p[i] = turn * verts[i];
    lo = glm::min(lo, p[i]);
    hi = glm::max(hi, p[i]);
  }
  auto texture = std::make_shared<Texture>();
  if (!verts.empty()) {
    // The longer side sets the scale for both axes, and the floor of 1e-4 avoids dividing by zero.
    // At size 128, margin 0.08 and extent 2 the scale is 128 * 0.84 / 2 = 53.76, leaving 10.24
    // pixels free on each side.
    const float extent = std::max({hi.x - lo.x, hi.y - lo.y, 1e-4f});
    const float scale = static_cast<float>(s) * (1 - 2 * settings.margin) / extent;
    const glm::vec2 centre((lo.x + hi.x) / 2, (lo.y + hi.y) / 2);
    for (glm::vec3& q : p) {
      q.x = (q.x - centre.x) * scale + static_cast<float>(s) / 2;
      q.y = (q.y - centre.y) * scale + static_cast<float>(s) / 2;
    }
    const glm::vec3 light = Normalized(glm::vec3(-0.4f, 0.7f, 0.6f));
    for (int sub = 0; sub < mesh.subMeshCount(); ++sub) {
      const glm::vec4 base =
          sub < static_cast<int>(colors.size()) ? colors[static_cast<size_t>(sub)] : glm::vec4(1);
      const auto& tris = mesh.GetTriangles(sub);
      for (size_t t = 0; t + 2 < tris.size(); t += 3) {
        const glm::vec3 a = p[tris[t]], b = p[tris[t + 1]], c = p[tris[t + 2]];
        // Twice the signed area. Either winding is drawn, as dividing by it below makes the
        // weights of inner points positive in both cases; near-zero areas are skipped before that
        // division.
        const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        if (std::abs(area) < 1e-8f) continue;
        // Flat shading from the face's own normal, turned towards the viewer.
        glm::vec3 n = glm::cross(b - a, c - a);
        if (n.z < 0) n = -n;
        const float shade = 0.55f + 0.45f * std::max(0.0f, glm::dot(Normalized(n), light));
        const glm::vec4 shaded(glm::vec3(base) * shade, base.a);
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
        const int x1 = std::min(s - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
        const int y1 = std::min(s - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
        for (int y = y0; y <= y1; ++y)
          for (int x = x0; x <= x1; ++x) {
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            // Barycentric weights at the pixel centre: for a (0, 0), b (4, 0), c (0, 4) and pixel
            // (1, 1) they are 0.25, 0.375 and 0.375, so the pixel is inside.
            const float w0 = ((b.x - px) * (c.y - py) - (b.y - py) * (c.x - px)) / area;
            const float w1 = ((c.x - px) * (a.y - py) - (c.y - py) * (a.x - px)) / area;
            const float w2 = 1 - w0 - w1;
            if (w0 < 0 || w1 < 0 || w2 < 0) continue;
            const float z = w0 * a.z + w1 * b.z + w2 * c.z;
            const size_t at = static_cast<size_t>(y) * su + static_cast<size_t>(x);
            // On equal depth the face drawn first stays.
            if (z <= depth[at]) continue;
            depth[at] = z;
            color[at] = shaded;
          }
      }
    }
  }
  std::vector<uint8_t> px(su * su * 4);
  for (size_t i = 0; i < su * su; ++i)
    for (int k = 0; k < 4; ++k)
      px[i * 4 + static_cast<size_t>(k)] =
          static_cast<uint8_t>(std::lround(std::clamp(color[i][k], 0.0f, 1.0f) * 255));
  texture->SetPixels(s, s, std::move(px));
  texture->wrap = Texture::Wrap::Clamp;
  return texture;
}

}  // namespace eng

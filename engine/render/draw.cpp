/*
 * Turns each shape into coloured triangles and appends them to one shared ImmediateBuffer, so
 * drawing here means only collecting vertices. World shapes go through WorldTri, which also notes
 * a layer per triangle, and screen shapes go through ScreenTri, which has none. Each shape method
 * checks active() first, so nothing piles up in the buffer when there is no renderer to use it.
 * Round shapes are cut into straight segments, and flat world shapes with a normal get their plane
 * axes from Basis.
 */
#include "engine/render/draw.h"

#include "engine/render/immediate.h"
#include "engine/render/renderer.h"

namespace eng {
namespace detail {
// The buffer is created on first use and never deleted, so code that runs during static
// destruction can still reach it.
ImmediateBuffer& Immediate() {
  static auto* buffer = new ImmediateBuffer();
  return *buffer;
}
}  // namespace detail

namespace {

constexpr float kTau = 6.2831853071795864f;
constexpr int kMaxSegments = 512;

// Three is the fewest segments that enclose an area, so a count of 0 or less still gives a
// triangle; the upper limit bounds the vertices one call can add.
int Segs(int s) { return Clamp(s, 3, kMaxSegments); }

// Adds three vertices and one layer, so the layer at index i belongs to vertices 3i to 3i + 2.
// Pushing to one list without the other would shift the layers of all later triangles.
void WorldTri(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec4& color,
              int layer) {
  auto& buf = detail::Immediate();
  buf.world.push_back({a, color});
  buf.world.push_back({b, color});
  buf.world.push_back({c, color});
  buf.worldLayers.push_back(layer);
}

void ScreenTri(const glm::vec2& a, const glm::vec2& b, const glm::vec2& c, const glm::vec4& color) {
  auto& buf = detail::Immediate();
  buf.screen.push_back({glm::vec3(a, 0), color});
  buf.screen.push_back({glm::vec3(b, 0), color});
  buf.screen.push_back({glm::vec3(c, 0), color});
}

// Two unit vectors spanning the plane with this normal.
void Basis(const glm::vec3& normal, glm::vec3& u, glm::vec3& v) {
  glm::vec3 n = Normalized(normal);
  // A unit vector has squared length 1, so anything under 0.5 means the normal had no usable
  // direction; the shape then lies flat.
  if (SqrMagnitude(n) < 0.5f) n = kUp;
  // The cross product with kUp shrinks to nothing as the normal nears vertical, so kRight takes
  // over there.
  glm::vec3 helper = std::fabs(n.y) < 0.99f ? kUp : kRight;
  u = Normalized(glm::cross(helper, n));
  // Already of unit length, because n and u are unit vectors at right angles. In this order u, v
  // and n are right-handed, so angles that grow from u to v run anticlockwise seen from the tip of
  // the normal.
  v = glm::cross(n, u);
}

}  // namespace

bool Draw::active() { return Renderer::Current() != nullptr; }

void Draw::Line(const glm::vec3& a, const glm::vec3& b, const glm::vec4& color, float width,
                int layer) {
  if (!active()) return;
  glm::vec3 d = b - a;
  glm::vec3 side = glm::cross(kUp, d);
  // A vertical line is parallel to kUp and leaves no sideways direction, so the band is spread
  // across kRight instead.
  if (SqrMagnitude(side) < 1e-12f) side = glm::cross(kRight, d);
  side = Normalized(side) * (width * 0.5f);
  WorldTri(a - side, a + side, b + side, color, layer);
  WorldTri(a - side, b + side, b - side, color, layer);
}

void Draw::Disc(const glm::vec3& center, const glm::vec3& normal, float radius,
                const glm::vec4& color, int segments, int layer) {
  if (!active()) return;
  glm::vec3 u, v;
  Basis(normal, u, v);
  int n = Segs(segments);
  // A fan around the centre: 48 segments give 48 triangles of 7.5 degrees. Angles are computed
  // from the index rather than summed, so the end of one segment equals the start of the next and
  // no gap opens.
  for (int i = 0; i < n; ++i) {
    float a0 = kTau * static_cast<float>(i) / static_cast<float>(n);
    float a1 = kTau * static_cast<float>(i + 1) / static_cast<float>(n);
    WorldTri(center, center + (u * std::cos(a0) + v * std::sin(a0)) * radius,
             center + (u * std::cos(a1) + v * std::sin(a1)) * radius, color, layer);
  }
}

void Draw::Ring(const glm::vec3& center, const glm::vec3& normal, float radius, float thickness,
                const glm::vec4& color, int segments, int layer) {
  if (!active()) return;
  glm::vec3 u, v;
  Basis(normal, u, v);
  int n = Segs(segments);
  // A band thicker than twice the radius would get a negative inner radius and cross over itself.
  // Radius 1 with thickness 4 therefore runs from 0 to 3, a filled disc.
  float r0 = std::max(0.0f, radius - thickness * 0.5f), r1 = radius + thickness * 0.5f;
  for (int i = 0; i < n; ++i) {
    float a0 = kTau * static_cast<float>(i) / static_cast<float>(n);
    float a1 = kTau * static_cast<float>(i + 1) / static_cast<float>(n);
    glm::vec3 d0 = u * std::cos(a0) + v * std::sin(a0), d1 = u * std::cos(a1) + v * std::sin(a1);
    WorldTri(center + d0 * r0, center + d0 * r1, center + d1 * r1, color, layer);
    WorldTri(center + d0 * r0, center + d1 * r1, center + d1 * r0, color, layer);
  }
}

void Draw::Rect(const glm::vec3& center, const glm::quat& rotation, const glm::vec2& size,
                const glm::vec4& color, int layer) {
  if (!active()) return;
  // Half extents along the rotated axes, as the rectangle is centred: size (4, 2) reaches 2 units
  // each way in x and 1 in z.
  glm::vec3 x = rotation * kRight * (size.x * 0.5f), z = rotation * kForward * (size.y * 0.5f);
  WorldTri(center - x - z, center + x - z, center + x + z, color, layer);
  WorldTri(center - x - z, center + x + z, center - x + z, color, layer);
}

void Draw::Triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                    const glm::vec4& color, int layer) {
  if (!active()) return;
  WorldTri(a, b, c, color, layer);
}

void Draw::ScreenLine(const glm::vec2& a, const glm::vec2& b, const glm::vec4& color, float width) {
  if (!active()) return;
  glm::vec2 d = b - a;
  float len = std::sqrt(d.x * d.x + d.y * d.y);
  // The length is a divisor below, so a line without length draws nothing rather than producing
  // invalid vertices.
  if (len < 1e-6f) return;
  glm::vec2 side = glm::vec2(-d.y, d.x) / len * (width * 0.5f);
  ScreenTri(a - side, a + side, b + side, color);
  ScreenTri(a - side, b + side, b - side, color);
}

void Draw::ScreenDisc(const glm::vec2& center, float radius, const glm::vec4& color, int segments) {
  if (!active()) return;
  int n = Segs(segments);
  for (int i = 0; i < n; ++i) {
    float a0 = kTau * static_cast<float>(i) / static_cast<float>(n);
    float a1 = kTau * static_cast<float>(i + 1) / static_cast<float>(n);
    ScreenTri(center, center + glm::vec2(std::cos(a0), std::sin(a0)) * radius,
              center + glm::vec2(std::cos(a1), std::sin(a1)) * radius, color);
  }
}

void Draw::ScreenRing(const glm::vec2& center, float radius, float thickness,
                      const glm::vec4& color, int segments) {
  if (!active()) return;
  int n = Segs(segments);
  float r0 = std::max(0.0f, radius - thickness * 0.5f), r1 = radius + thickness * 0.5f;
  for (int i = 0; i < n; ++i) {
    float a0 = kTau * static_cast<float>(i) / static_cast<float>(n);
    float a1 = kTau * static_cast<float>(i + 1) / static_cast<float>(n);
    glm::vec2 d0(std::cos(a0), std::sin(a0)), d1(std::cos(a1), std::sin(a1));
    ScreenTri(center + d0 * r0, center + d0 * r1, center + d1 * r1, color);
    ScreenTri(center + d0 * r0, center + d1 * r1, center + d1 * r0, color);
  }
}

void Draw::ScreenRect(const glm::vec2& min, const glm::vec2& size, const glm::vec4& color) {
  if (!active()) return;
  glm::vec2 max = min + size;
  // Both triangles share the diagonal from min to max, which keeps the two halves joined.
  ScreenTri(min, {max.x, min.y}, max, color);
  ScreenTri(min, max, {min.x, max.y}, color);
}

void Draw::ScreenTriangle(const glm::vec2& a, const glm::vec2& b, const glm::vec2& c,
                          const glm::vec4& color) {
  if (!active()) return;
  ScreenTri(a, b, c, color);
}

}  // namespace eng

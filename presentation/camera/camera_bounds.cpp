/*
 * Turns an authored polygon into a convex outline and answers point queries against it.
 * PrepareBounds copies bounds into boundsToUse and reworks the copy, and both queries read just
 * that copy, so a change to bounds shows after the next PrepareBounds. The list helpers edit their
 * argument in place. Clockwise order matters because it makes the left normal of an edge point
 * outwards and gives convex corners a positive angle.
 */
#include "presentation/camera/camera_bounds.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "engine/content/fields.h"

namespace vostamar {

namespace {
glm::vec2 UnitOrZero(glm::vec2 v) {
  const float len = glm::length(v);
  // Coinciding points give a zero direction instead of a division by zero, so such an edge adds
  // nothing to the vertex normal.
  return len < 1e-5f ? glm::vec2(0) : v / len;
}
glm::vec2 ClosestOnSegment(glm::vec2 a, glm::vec2 b, glm::vec2 p) {
  const glm::vec2 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  if (len2 <= 0) return a;
  const float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
  return a + ab * t;
}
}  // namespace

void CameraBounds::Describe(eng::Fields<CameraBounds>& f) {
  f.Field("bounds", &CameraBounds::bounds);
  f.Field("boundsToUse", &CameraBounds::boundsToUse);
}

void CameraBounds::PrepareBounds(float offset) {
  boundsToUse = bounds;
  // Small steps let the spacing check act as the shape changes: an offset of 5 moves in steps of
  // 0.5 with a minimum distance of 1.
  for (int i = 0; i < 10; ++i) GrowShrinkPoly(boundsToUse, offset / 10, offset / 10 * 2);
  MakeBoundsConvex(boundsToUse);
}

void CameraBounds::GrowShrinkPoly(std::vector<glm::vec2>& list, float offset, float minDistance) {
  const size_t n = list.size();
  if (n < 2) return;
  for (size_t i = 0; i < n; ++i) {
    const glm::vec2 prev = list[(i + n - 1) % n];
    const glm::vec2 next = list[(i + 1) % n];
    const glm::vec2 d1 = UnitOrZero(list[i] - prev);
    const glm::vec2 d2 = UnitOrZero(next - list[i]);
    // Halving the sum of both unit edges moves a vertex on a straight run by the full offset: two
    // edges of (1, 0) give (0, offset).
    const glm::vec2 candidate = list[i] + 0.5f * offset * glm::vec2(-(d1.y + d2.y), d1.x + d2.x);
    if (glm::distance(candidate, prev) >= minDistance && glm::distance(candidate, next) >= minDistance)
      list[i] = candidate;
  }
}

void CameraBounds::MakeBoundsConvex(std::vector<glm::vec2>& list) {
  size_t i = 1;
  while (!list.empty() && i - 1 < list.size()) {
    const size_t count = list.size();
    const glm::vec2 p = list[i - 1];
    const glm::vec2 c = list[i % count];
    const glm::vec2 n = list[(i + 1) % count];
    const glm::vec2 a = p - c, b = n - c;
    float angle = glm::degrees(std::atan2(b.y, b.x) - std::atan2(a.y, a.x));
    // The difference is wrapped into -180 to 180. A clockwise square's corner gives 90 and a
    // straight one 180, so both stay; a spike gives 0 and goes. After a removal i stands still, so
    // the same p meets its new neighbour.
    angle = std::fmod(angle, 360.0f);
    if (angle < 0) angle += 360;
    if (angle > 180) angle -= 360;
    if (angle > 0)
      ++i;
    else
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i % count));
  }
}

void CameraBounds::BevelPolygon(std::vector<glm::vec2>& list, float p) {
  const size_t n = list.size();
  if (n < 2) return;
  std::vector<glm::vec2> out;
  out.reserve(n * 2);
  for (size_t i = 0; i < n; ++i) {
    const glm::vec2 v = list[i];
    // With p at 0.25, an edge of length 4 gets points 1 and 3 units along it.
    out.push_back(v + (list[(i + n - 1) % n] - v) * p);
    out.push_back(v + (list[(i + 1) % n] - v) * p);
  }
  list = std::move(out);
}

bool CameraBounds::IsInBounds(glm::vec2 point) const {
  const size_t n = boundsToUse.size();
  bool inside = false;
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const glm::vec2 a = boundsToUse[i], b = boundsToUse[j];
    // The half-open comparison counts a vertex shared by two edges once and skips horizontal
    // edges, which keeps the divisor below from being zero.
    if ((a.y > point.y) != (b.y > point.y) &&
        point.x < (b.x - a.x) * (point.y - a.y) / (b.y - a.y) + a.x)
      inside = !inside;
  }
  return inside;
}

glm::vec2 CameraBounds::ClosestPointOnBounds(glm::vec2 point) const {
  const size_t n = boundsToUse.size();
  if (n == 0) return glm::vec2(0);
  glm::vec2 best(0);
  float bestDistance = std::numeric_limits<float>::infinity();
  for (size_t k = 0; k < n; ++k) {
    const glm::vec2 a = boundsToUse[(k + n - 1) % n], b = boundsToUse[k];
    const glm::vec2 q = ClosestOnSegment(a, b, point);
    const float d = glm::distance(q, point);
    if (d < bestDistance) {
      bestDistance = d;
      best = q;
    }
  }
  return best;
}

void CameraBounds::DrawPolygonDebug(const std::vector<glm::vec2>&, float) {}

}  // namespace vostamar

/*
 * Shifts the inner points of a path away from the inside of their turns, on the x and z axes with
 * the height left alone. Apply copies the points into the component, lets PushCorners rewrite the
 * copy and writes it back, leaving the last corner's values in the fields.
 */
#include "combat/sharp_corner_midigator.h"

#include <cmath>

#include "engine/content/fields.h"
#include "engine/navigation/nav_types.h"

namespace vostamar {

namespace {

constexpr float kNormalizeEpsilon = 1e-5f;
constexpr float kAngleEpsilon = 1e-15f;

glm::vec2 Normalized2D(const glm::vec2& v) {
  const float len = std::sqrt(v.x * v.x + v.y * v.y);
  return len > kNormalizeEpsilon ? v / len : glm::vec2(0);
}

glm::vec2 Ground(const glm::vec3& v) { return glm::vec2(v.x, v.z); }

}  // namespace

void SharpCornerMidigator::Describe(eng::Fields<SharpCornerMidigator>& f) {
  f.Field("extendCorners", &SharpCornerMidigator::extendCorners);
}

float SharpCornerMidigator::Angle2D(const glm::vec2& a, const glm::vec2& b) {
  const double la = std::sqrt(double(a.x) * a.x + double(a.y) * a.y);
  const double lb = std::sqrt(double(b.x) * b.x + double(b.y) * b.y);
  const double product = la * lb;
  if (product < kAngleEpsilon) return 0;
  double c = (double(a.x) * b.x + double(a.y) * b.y) / product;
  // Rounding can carry the cosine slightly past 1 or -1, where acos would return NaN.
  c = c < -1 ? -1 : (c > 1 ? 1 : c);
  return static_cast<float>(std::acos(c) * 180.0 / 3.14159265358979323846);
}

void SharpCornerMidigator::PushCorners(std::vector<glm::vec3>& points, float extend,
                                       SharpCornerMidigator* working) {
  if (points.size() < 3) return;
  glm::vec2 last = Ground(points[0]);
  for (size_t i = 1; i + 1 < points.size(); ++i) {
    const glm::vec3 p = points[i];
    const glm::vec2 toLast = last - Ground(p);
    const glm::vec2 toNext = Ground(points[i + 1]) - Ground(p);
    const float a = Angle2D(toLast, toNext);
    const glm::vec2 n2 = -Normalized2D(Normalized2D(toLast) + Normalized2D(toNext));
    const glm::vec3 n(n2.x, 0, n2.y);
    // For points (0,0), (4,0), (4,4) the angle is 90 and the strength 0.5. With extend 2 the
    // corner moves one unit outward, to about (4.71, -0.71).
    const float strength = (180.0f - a) / 180.0f;
    if (working) {
      working->toLastPoint = toLast;
      working->toNextPoint = toNext;
      working->angle = a;
      working->normal2d = n2;
      working->normal = n;
      working->strngth = strength;
    }
    // Saved before the push, so the next corner is measured against the original path and not the
    // shifted point.
    last = Ground(p);
    points[i] = p + n * strength * extend;
  }
  if (working) working->pathPointLast = last;
}

void SharpCornerMidigator::Apply(eng::Path& p) {
  if (p.nodeCount <= 0 || p.points.empty()) return;
  path = p.points;
  PushCorners(path, extendCorners, this);
  p.points = path;
}

}  // namespace vostamar

/*
 * Box tests and growth, worked out on the min and max corners and stored back as centre and
 * half-size through SetMinMax.
 */
#include "engine/core/bounds.h"

namespace eng {

Bounds Bounds::FromMinMax(const glm::vec3& min, const glm::vec3& max) {
  Bounds b;
  b.SetMinMax(min, max);
  return b;
}

void Bounds::SetMinMax(const glm::vec3& mn, const glm::vec3& mx) {
  // Extents come first because the centre is built from them: 2 to 6 gives extent 2, centre 4.
  extents = (mx - mn) * 0.5f;
  center = mn + extents;
}

bool Bounds::Contains(const glm::vec3& p) const {
  const glm::vec3 lo = min(), hi = max();
  return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

glm::vec3 Bounds::ClosestPoint(const glm::vec3& p) const { return glm::clamp(p, min(), max()); }

// Zero for a point inside, since ClosestPoint then returns the point itself.
float Bounds::SqrDistance(const glm::vec3& p) const { return SqrMagnitude(ClosestPoint(p) - p); }

bool Bounds::Intersects(const Bounds& o) const {
  const glm::vec3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
  return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z &&
         a1.z >= b0.z;
}

// A default Bounds is a point at the origin, so growing one always keeps the origin inside.
void Bounds::Encapsulate(const glm::vec3& p) { SetMinMax(glm::min(min(), p), glm::max(max(), p)); }

void Bounds::Encapsulate(const Bounds& b) {
  SetMinMax(glm::min(min(), b.min()), glm::max(max(), b.max()));
}

}  // namespace eng

/*
 * Turns each collider's authored fields and current transform into a world-space shape, and
 * answers nearest-point and bounding-box questions on that shape. The shape is rebuilt on every
 * call, so results follow the transform without a cache to refresh. Scale is folded into the sizes
 * for primitives but carried along for meshes, whose vertices are placed one by one during a
 * query. Enabling registers the collider with the engine's physics world, and disabling withdraws
 * it from the world it recorded.
 */
#include "engine/physics/collider.h"

#include <limits>

#include "engine/physics/character_controller.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace eng {
namespace {

glm::vec3 Axis(int axis) {
  if (axis == 0) return glm::vec3(1, 0, 0);
  if (axis == 2) return glm::vec3(0, 0, 1);
  return glm::vec3(0, 1, 0);
}

float MaxAbs(const glm::vec3& v) {
  return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

glm::vec3 ClosestOnSegment(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b) {
  const glm::vec3 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  // A capsule no longer than its caps has both ends at one point; returning here avoids dividing
  // by zero.
  if (len2 <= 0) return a;
  return a + ab * Clamp01(glm::dot(p - a, ab) / len2);
}

// Closest point of triangle abc to p (regions of the triangle's Voronoi diagram).
glm::vec3 ClosestOnTriangle(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b,
                            const glm::vec3& c) {
  // The corner and edge tests run in a fixed order, each relying on the earlier ones having
  // failed.
  const glm::vec3 ab = b - a, ac = c - a, ap = p - a;
  const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
  if (d1 <= 0 && d2 <= 0) return a;
  const glm::vec3 bp = p - b;
  const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return b;
  // vc, vb and va are unnormalised weights of c, b and a. With a at the origin, b (1,0,0), c
  // (0,1,0) and p (0.25,0.25,1), they are 0.25, 0.25 and 0.5, which gives (0.25,0.25,0).
  const float vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
  const glm::vec3 cp = p - c;
  const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return c;
  const float vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
  const float va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
    return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  const float denom = 1.0f / (va + vb + vc);
  return a + ab * (vb * denom) + ac * (vc * denom);
}

}  // namespace

glm::vec3 ColliderShape::AxisDirection() const { return rotation * Axis(axis); }

glm::vec3 ColliderShape::ClosestPoint(const glm::vec3& p) const {
  switch (kind) {
    case Kind::Box: {
      const glm::vec3 local = glm::inverse(rotation) * (p - center);
      const glm::vec3 clamped = glm::clamp(local, -halfExtents, halfExtents);
      // Returning p itself keeps an inside point exact, free of rounding from the rotation there
      // and back.
      if (clamped == local) return p;
      return center + rotation * clamped;
    }
    case Kind::Sphere: {
      const glm::vec3 d = p - center;
      const float len = Magnitude(d);
      // This also catches a point at the very centre, so the division below never sees a zero
      // length.
      if (len <= radius) return p;
      return center + d * (radius / len);
    }
    case Kind::Capsule: {
      const glm::vec3 a = AxisDirection() * halfSegment;
      const glm::vec3 q = ClosestOnSegment(p, center - a, center + a);
      const glm::vec3 d = p - q;
      const float len = Magnitude(d);
      if (len <= radius) return p;
      return q + d * (radius / len);
    }
    case Kind::Mesh: {
      if (!mesh) return center;
      const size_t n = mesh->positions.size();
      auto world = [&](int i) {
        return center + rotation * (mesh->positions[static_cast<size_t>(i)] * scale);
      };
      auto valid = [&](int i) { return i >= 0 && static_cast<size_t>(i) < n; };
      glm::vec3 best = center;
      float bestD = std::numeric_limits<float>::infinity();
      // Leftover indices that don't fill a triangle are ignored: with 7 indices, t takes 0 and 3.
      // If no triangle is usable, the centre is returned.
      for (size_t t = 0; t + 2 < mesh->indices.size(); t += 3) {
        const int a = mesh->indices[t], b = mesh->indices[t + 1], c = mesh->indices[t + 2];
        if (!valid(a) || !valid(b) || !valid(c)) continue;
        const glm::vec3 q = ClosestOnTriangle(p, world(a), world(b), world(c));
        const float d = SqrMagnitude(q - p);
        if (d < bestD) {
          bestD = d;
          best = q;
        }
      }
      return best;
    }
  }
  return p;
}

Bounds ColliderShape::WorldBounds() const {
  switch (kind) {
    case Kind::Box: {
      const glm::mat3 r = glm::mat3_cast(rotation);
      glm::vec3 e(0);
      // Sums each rotated half-edge's reach along the world axes. A box with half extents of 1
      // turned 45 degrees about z reaches about 1.414 on x and y.
      for (int col = 0; col < 3; ++col) e += glm::abs(r[col]) * halfExtents[col];
      return Bounds(center, e * 2.0f);
    }
    case Kind::Sphere:
      return Bounds(center, glm::vec3(radius * 2.0f));
    case Kind::Capsule: {
      const glm::vec3 e = glm::abs(AxisDirection()) * halfSegment + glm::vec3(radius);
      return Bounds(center, e * 2.0f);
    }
    case Kind::Mesh: {
      // Without a vertex the infinite starting limits below would survive into the box.
      if (!mesh || mesh->positions.empty()) return Bounds(center, glm::vec3(0));
      glm::vec3 mn(std::numeric_limits<float>::infinity()),
          mx(-std::numeric_limits<float>::infinity());
      for (const glm::vec3& v : mesh->positions) {
        const glm::vec3 w = center + rotation * (v * scale);
        mn = glm::min(mn, w);
        mx = glm::max(mx, w);
      }
      return Bounds::FromMinMax(mn, mx);
    }
  }
  return Bounds(center, glm::vec3(0));
}

Rigidbody* Collider::attachedRigidbody() const {
  // The world's answer once it has placed the collider; before that (and while a change waits
  // for the next step) the same rule on the hierarchy: the nearest body on the object or above,
  // when that body is enabled, and none for a character controller.
  if (Rigidbody* rb = physics_.attached.get()) return rb;
  if (dynamic_cast<const CharacterController*>(this)) return nullptr;
  Rigidbody* nearest = GetComponentInParent<Rigidbody>();
  // Only the nearest body counts: if it is disabled, the search doesn't go on to one higher up.
  return nearest && nearest->isActiveAndEnabled() ? nearest : nullptr;
}

void Collider::OnEnable() {
  if (Engine* e = engine()) PhysicsWorld::Of(*e).Add(*this);
}

void Collider::OnDisable() {
  if (physics_.world) physics_.world->Remove(*this);
}

ColliderShape BoxCollider::shape() const {
  const Transform& t = transform();
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.center = t.TransformPoint(center);
  s.rotation = t.rotation();
  // The absolute value keeps extents non-negative under mirrored scale, as the clamp in
  // ClosestPoint needs: size 2 at scale -3 gives 3.
  s.halfExtents = glm::abs(size * t.lossyScale()) * 0.5f;
  return s;
}

ColliderShape SphereCollider::shape() const {
  const Transform& t = transform();
  ColliderShape s;
  s.kind = ColliderShape::Kind::Sphere;
  s.center = t.TransformPoint(center);
  s.rotation = t.rotation();
  s.radius = std::fabs(radius) * MaxAbs(t.lossyScale());
  return s;
}

ColliderShape CapsuleCollider::shape() const {
  const Transform& t = transform();
  const glm::vec3 scale = glm::abs(t.lossyScale());
  // An out-of-range direction falls back to y, which also keeps the scale index below valid.
  const int axis = direction < 0 || direction > 2 ? 1 : direction;
  float radial = 0;
  for (int i = 0; i < 3; ++i)
    if (i != axis) radial = std::max(radial, scale[i]);
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.center = t.TransformPoint(center);
  s.rotation = t.rotation();
  s.axis = axis;
  s.radius = std::fabs(radius) * radial;
  // Caps count towards the height: height 2 and radius 0.5 at scale 1 leave 0.5. A height shorter
  // than the caps gives 0, a sphere.
  s.halfSegment = std::max(std::fabs(height) * scale[axis] * 0.5f - s.radius, 0.0f);
  return s;
}

ColliderShape MeshCollider::shape() const {
  const Transform& t = transform();
  ColliderShape s;
  s.kind = ColliderShape::Kind::Mesh;
  s.center = t.TransformPoint(center);
  s.rotation = t.rotation();
  s.scale = t.lossyScale();
  // Borrowed pointer: the shape must not outlive the collider's hold on the mesh.
  s.mesh = sharedMesh.get();
  return s;
}

}  // namespace eng

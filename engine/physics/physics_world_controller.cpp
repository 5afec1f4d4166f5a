/*
 * Moves a character controller's capsule through the Bullet world by query rather than by
 * simulation: one call sweeps it along a path, one pushes it out of overlaps, and one records its
 * final place. The sweep and the push build a temporary capsule from the controller's stored shape
 * and leave the world unchanged. Neither synchronizes first, so they see the collision objects as
 * they currently stand.
 */
#include "engine/physics/detail/physics_world_impl.h"

#include <algorithm>

namespace eng {

using namespace bullet;

// `direction` must have unit length for `hit.distance` to be a true distance, as it is the hit
// fraction times `distance`. On false, `hit` is left untouched.
bool PhysicsWorld::SweepController(const CharacterController& cc, const glm::vec3& from,
                                   const glm::vec3& direction, float distance, SweepHit& hit) {
  ColliderRec* self = Impl::Rec(cc);
  if (!self || !(distance > 0)) return false;
  const ColliderShape s = self->world;
  // Bullet's capsule height covers only the straight part: radius 0.5 and half segment 0.5 pass
  // 1.0, for a total height of 2.
  btCapsuleShape capsule(std::max(s.radius, kMinExtent), std::max(s.halfSegment * 2.0f, 0.0f));
  Impl::SweepCollect cb;
  cb.mask = LayerCollisionMatrix::CollisionMask(self->authored.layer);
  cb.triggers = false;
  cb.self = self;
  cb.direction = direction;
  cb.skipReceding = true;
  const btTransform a = MakePose(from, glm::quat(1, 0, 0, 0));
  const btTransform b = MakePose(from + direction * distance, glm::quat(1, 0, 0, 0));
  impl_->world.convexSweepTest(&capsule, a, b, cb);
  if (!cb.rec) return false;
  hit.distance = cb.m_closestHitFraction * distance;
  hit.point = cb.point;
  hit.normal = Normalized(cb.normal);
  hit.collider = cb.rec->collider;
  return true;
}

glm::vec3 PhysicsWorld::Depenetrate(const CharacterController& cc, const glm::vec3& center,
                                     float gap) {
  ColliderRec* self = Impl::Rec(cc);
  if (!self) return center;
  const ColliderShape s = self->world;
  btCapsuleShape capsule(std::max(s.radius, kMinExtent), std::max(s.halfSegment * 2.0f, 0.0f));
  btCollisionObject probe;
  probe.setCollisionShape(&capsule);
  struct Deepest : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* probe = nullptr;
    const ColliderRec* self = nullptr;
    int mask = 0;
    float depth = 0;
    glm::vec3 push{0};
    bool needsCollision(btBroadphaseProxy* p) const override {
      auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
      if (o == probe || (self && o == self->object.get())) return false;
      // This admits a compound body if one child passes, so each contact's own child is checked
      // again below.
      return Impl::ObjectMayPass(o, mask, false);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
      const bool probeIs0 = w0->getCollisionObject() == probe;
      const btCollisionObject* other =
          probeIs0 ? w1->getCollisionObject() : w0->getCollisionObject();
      ColliderRec* r =
          Impl::RecOf(other, other->getUserIndex() == kBodyObject ? (probeIs0 ? i1 : i0) : -1);
      if (!r || r == self || !Impl::Pass(*r, mask, false)) return 0;
      if (r->body && !r->body->kinematic) return 0;  // dynamic bodies never push a controller
      const float d = cp.getDistance();
      // `depth` starts at zero, so gaps are ignored and only the deepest penetration survives.
      if (d < -depth) {
        depth = -d;
        // The normal points from the second object to the first, so it is negated when the probe
        // is second; `push` then leads away from the obstacle.
        push = ToGlm(cp.m_normalWorldOnB) * (probeIs0 ? 1.0f : -1.0f);
      }
      return 0;
    }
  };
  glm::vec3 c = center;
  // Each round resolves the deepest overlap and tests again, since one push may lead into another
  // collider. A depth of 0.1 with a gap of 0.01 moves the capsule 0.11. After four rounds the
  // position reached is returned as it is.
  for (int i = 0; i < 4; ++i) {
    probe.setWorldTransform(MakePose(c, glm::quat(1, 0, 0, 0)));
    Deepest cb;
    cb.probe = &probe;
    cb.self = self;
    cb.mask = LayerCollisionMatrix::CollisionMask(self->authored.layer);
    impl_->world.contactTest(&probe, cb);
    if (cb.depth <= 1e-4f) break;
    c += cb.push * (cb.depth + gap);
  }
  return c;
}

void PhysicsWorld::PlaceController(CharacterController& cc) {
  ColliderRec* r = Impl::Rec(cc);
  if (!r || r->dirty || !r->object) return;
  r->world = cc.shape();
  r->version = cc.transform().version();
  r->object->setWorldTransform(MakePose(r->world.center, r->world.rotation));
  // Must follow the new pose, or the broadphase would keep finding the controller at its old
  // place.
  impl_->world.updateSingleAabb(r->object.get());
}

}  // namespace eng

/*
 * Answers overlap, ray and sphere-cast questions about the colliders in the Bullet world. Each
 * public query synchronizes the world first, directly or through `Ray`, so that the answer
 * reflects current transforms. Layer mask, trigger setting and liveness then decide which
 * colliders count, and Bullet or a direct distance test finds the hits. Overlaps are ordered by
 * collider id and rays by distance with id as the tie-break, which keeps results independent of
 * Bullet's traversal order.
 */
#include "engine/physics/detail/physics_world_impl.h"

#include <algorithm>
#include <cmath>

namespace eng {

using namespace bullet;

// The mask has one bit per layer: a mask of 5 admits layers 0 and 2. Triggers also need `triggers`
// set.
bool PhysicsWorld::Impl::Pass(const ColliderRec& r, int mask, bool triggers) {
  if (!(mask & (1 << r.authored.layer))) return false;
  if (r.authored.trigger && !triggers) return false;
  return r.collider->alive();
}

// A coarse filter for whole Bullet objects. A body passes as soon as one child does, so callers
// must still check the child that was actually hit.
bool PhysicsWorld::Impl::ObjectMayPass(const btCollisionObject* o, int mask, bool triggers) {
  if (o->getUserIndex() == kColliderObject)
    return Pass(*static_cast<const ColliderRec*>(o->getUserPointer()), mask, triggers);
  if (o->getUserIndex() == kBodyObject) {
    for (ColliderRec* c : static_cast<const BodyRec*>(o->getUserPointer())->children)
      if (Pass(*c, mask, triggers)) return true;
  }
  return false;
}

// `Collide` includes triggers whatever the global setting; `UseGlobal` follows it, and any other
// value leaves them out.
bool PhysicsWorld::Impl::HitTriggers(QueryTriggerInteraction q, bool global) const {
  return q == QueryTriggerInteraction::Collide ||
         (q == QueryTriggerInteraction::UseGlobal && global);
}

/// Colliders overlapping the query shape, unsorted.
void PhysicsWorld::Impl::Collect(const ColliderShape& q, int mask, bool triggers,
                                 std::vector<ColliderRec*>& out) {
  const Bounds qb = q.WorldBounds();
  struct Candidates : btBroadphaseAabbCallback {
    explicit Candidates(std::vector<const btCollisionObject*>& list) : objects(list) {
      objects.clear();
    }
    std::vector<const btCollisionObject*>& objects;
    bool process(const btBroadphaseProxy* p) override {
      objects.push_back(static_cast<const btCollisionObject*>(p->m_clientObject));
      return true;
    }
  } cand(candidateScratch);
  broadphase.aabbTest(ToBullet(qb.min()), ToBullet(qb.max()), cand);

  std::unique_ptr<btConvexShape> qshape;
  std::unique_ptr<btCollisionObject> qobj;
  auto bulletTest = [&](const btCollisionObject* target) {
    // Built on first use and kept for later candidates, so a query settled by distance tests alone
    // creates no Bullet shape.
    if (!qobj) {
      qshape = MakeConvex(q);
      qobj = std::make_unique<btCollisionObject>();
      qobj->setCollisionShape(qshape.get());
      qobj->setWorldTransform(MakePose(q.center, q.rotation));
    }
    ContactCollect cb;
    cb.target = target;
    cb.query = qobj.get();
    world.contactPairTest(qobj.get(), const_cast<btCollisionObject*>(target), cb);
    return cb;
  };
  const bool qIsSphere = q.kind == ColliderShape::Kind::Sphere;
  for (const btCollisionObject* o : cand.objects) {
    if (!ObjectMayPass(o, mask, triggers)) continue;
    if (o->getUserIndex() == kColliderObject) {
      ColliderRec* r = static_cast<ColliderRec*>(o->getUserPointer());
      const ColliderShape& s = r->world;
      bool hit;
      if (qIsSphere && IsPrimitive(s.kind)) {
        // A sphere overlaps if the nearest point of the other shape lies within its radius.
        // Squares avoid the root, and touching counts: an offset of (3, 4, 0) against radius 5
        // gives 25 <= 25.
        hit = SqrMagnitude(s.ClosestPoint(q.center) - q.center) <= q.radius * q.radius;
      } else if (s.kind == ColliderShape::Kind::Sphere) {
        hit = SqrMagnitude(q.ClosestPoint(s.center) - s.center) <= s.radius * s.radius;
      } else {
        hit = bulletTest(o).any;
      }
      if (hit) out.push_back(r);
      continue;
    }
    const BodyRec* b = static_cast<const BodyRec*>(o->getUserPointer());
    bool needBullet = false;
    for (ColliderRec* r : b->children) {
      if (!Pass(*r, mask, triggers)) continue;
      const ColliderShape& s = r->world;
      if (qIsSphere) {
        if (SqrMagnitude(s.ClosestPoint(q.center) - q.center) <= q.radius * q.radius)
          out.push_back(r);
      } else if (s.kind == ColliderShape::Kind::Sphere) {
        if (SqrMagnitude(q.ClosestPoint(s.center) - s.center) <= s.radius * s.radius)
          out.push_back(r);
      } else {
        // Children that need Bullet share one test of the whole body after the loop, instead of
        // one test each.
        needBullet = true;
      }
    }
    if (needBullet) {
      ContactCollect cb = bulletTest(o);
      // Several contacts can name the same child, so repeats are removed to report each collider
      // once.
      std::sort(cb.indices.begin(), cb.indices.end());
      cb.indices.erase(std::unique(cb.indices.begin(), cb.indices.end()), cb.indices.end());
      for (int idx : cb.indices) {
        ColliderRec* r = RecOf(o, idx);
        // The pair test covers the whole compound, so filtered children can turn up again here.
        // Spheres were already decided in the loop and would otherwise be added twice.
        if (r && r->world.kind != ColliderShape::Kind::Sphere && Pass(*r, mask, triggers))
          out.push_back(r);
      }
    }
  }
}

/// Length to use for a ray of `maxDistance` from `origin`: bounded by the world's extent.
float PhysicsWorld::Impl::RayLength(const glm::vec3& origin, float maxDistance) const {
  // Bullet needs a finite end point. An unlimited ray therefore reaches just past the farthest
  // corner of the broadphase's box, which covers everything in it from this origin.
  if (std::isfinite(maxDistance)) return maxDistance;
  btVector3 mn, mx;
  broadphase.getBroadphaseAabb(mn, mx);
  float far = 0;
  for (int i = 0; i < 8; ++i) {
    // The three bits of `i` choose minimum or maximum per axis: 5 is binary 101, so it takes
    // maximum x, minimum y and maximum z.
    glm::vec3 corner(i & 1 ? mx.x() : mn.x(), i & 2 ? mx.y() : mn.y(), i & 4 ? mx.z() : mn.z());
    far = std::max(far, Distance(origin, corner));
  }
  if (!std::isfinite(far)) far = 1e5f;
  return far + kRayPastWorld;
}

std::vector<RaycastHit> PhysicsWorld::Impl::Ray(const glm::vec3& origin, const glm::vec3& direction,
                                                float maxDistance, int mask,
                                                QueryTriggerInteraction q, bool all, bool global) {
  std::vector<RaycastHit> out;
  const float len2 = SqrMagnitude(direction);
  // Written as negated comparisons so that NaN is rejected along with zero and negative values.
  if (!(len2 > 0) || !(maxDistance > 0)) return out;
  Sync(false);
  const glm::vec3 dir = direction / std::sqrt(len2);
  const float length = RayLength(origin, maxDistance);
  const glm::vec3 to = origin + dir * length;
  RayCollect cb;
  cb.mask = mask;
  cb.triggers = HitTriggers(q, global);
  cb.all = all;
  // The ray is `length` long, so a fraction of 0.25 on a length of 50 becomes a distance of 12.5
  // below.
  world.rayTest(ToBullet(origin), ToBullet(to), cb);
  std::sort(cb.hits.begin(), cb.hits.end(), [](const RayCollect::Hit& x, const RayCollect::Hit& y) {
    return x.fraction != y.fraction ? x.fraction < y.fraction : x.rec->id < y.rec->id;
  });
  for (const auto& h : cb.hits) {
    bool seen = false;
    // Hits are sorted by now, so the first one seen for a collider is its nearest and later ones
    // are dropped.
    for (const RaycastHit& prev : out) seen = seen || prev.collider == h.rec->collider;
    if (seen) continue;
    RaycastHit hit;
    hit.collider = h.rec->collider;
    hit.distance = h.fraction * length;
    hit.point = origin + dir * hit.distance;
    hit.normal = Normalized(h.normal);
    out.push_back(hit);
  }
  return out;
}

// Writes at most `capacity` colliders and returns the number written, so a full array may mean
// that more were found. With ids 7, 3 and 5 and room for two, it yields 3 and 5.
int PhysicsWorld::Overlap(const ColliderShape& query, Collider** results, int capacity,
                          int layerMask, QueryTriggerInteraction q) {
  if (!results || capacity <= 0) return 0;
  impl_->Sync(false);
  std::vector<ColliderRec*>& found = impl_->overlapScratch;
  found.clear();
  impl_->Collect(query, layerMask, impl_->HitTriggers(q, queriesHitTriggers), found);
  std::sort(found.begin(), found.end(),
            [](const ColliderRec* a, const ColliderRec* b) { return a->id < b->id; });
  const int n = std::min(capacity, static_cast<int>(found.size()));
  for (int i = 0; i < n; ++i) results[i] = found[static_cast<size_t>(i)]->collider;
  return n;
}

// Uses a local list rather than the shared scratch and returns every match, without a capacity
// limit.
std::vector<Collider*> PhysicsWorld::OverlapAll(const ColliderShape& query, int layerMask,
                                                QueryTriggerInteraction q) {
  impl_->Sync(false);
  std::vector<ColliderRec*> found;
  impl_->Collect(query, layerMask, impl_->HitTriggers(q, queriesHitTriggers), found);
  std::sort(found.begin(), found.end(),
            [](const ColliderRec* a, const ColliderRec* b) { return a->id < b->id; });
  std::vector<Collider*> out;
  out.reserve(found.size());
  for (ColliderRec* r : found) out.push_back(r->collider);
  return out;
}

// `hit` may be null when only the yes or no matters; on a miss it is not written.
bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit* hit,
                           float maxDistance, int layerMask, QueryTriggerInteraction q) {
  auto hits = impl_->Ray(origin, direction, maxDistance, layerMask, q, false, queriesHitTriggers);
  if (hits.empty()) return false;
  if (hit) *hit = hits.front();
  return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const glm::vec3& origin,
                                                 const glm::vec3& direction, float maxDistance,
                                                 int layerMask, QueryTriggerInteraction q) {
  return impl_->Ray(origin, direction, maxDistance, layerMask, q, true, queriesHitTriggers);
}

// Reports only the closest hit and leaves `hit` untouched on a miss.
bool PhysicsWorld::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                              RaycastHit& hit, float maxDistance, int layerMask,
                              QueryTriggerInteraction q) {
  const float len2 = SqrMagnitude(direction);
  if (!(len2 > 0) || !(maxDistance > 0) || !(radius > 0)) return false;
  impl_->Sync(false);
  const glm::vec3 dir = direction / std::sqrt(len2);
  const float length = impl_->RayLength(origin, maxDistance);
  btSphereShape sphere(radius);
  Impl::SweepCollect cb;
  cb.mask = layerMask;
  cb.triggers = impl_->HitTriggers(q, queriesHitTriggers);
  const btTransform from = MakePose(origin, glm::quat(1, 0, 0, 0));
  const btTransform to = MakePose(origin + dir * length, glm::quat(1, 0, 0, 0));
  impl_->world.convexSweepTest(&sphere, from, to, cb);
  if (!cb.rec) return false;
  hit.collider = cb.rec->collider;
  // This is how far the sphere's centre travels, not the distance to `hit.point`: radius 0.5
  // against a wall 10 units straight ahead gives about 9.5.
  hit.distance = cb.m_closestHitFraction * length;
  hit.point = cb.point;
  hit.normal = Normalized(cb.normal);
  return true;
}

}  // namespace eng

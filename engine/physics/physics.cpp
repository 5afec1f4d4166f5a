/*
 * Turns static calls into calls on the current engine's physics world. Queries fetch the world,
 * pack volume arguments into a ColliderShape where one is needed, convert the layer mask to an int
 * and hand back the world's answer. Without an engine they log an error and report false, zero or
 * an empty vector, so callers need no check of their own. The hit and contact records resolve
 * their owner here too, preferring the rigid body to the collider.
 */
#include "engine/physics/physics.h"

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace eng {
namespace {

// Keeps the bit pattern, so a mask of all layers becomes -1.
int Bits(LayerMask m) { return static_cast<int>(m.value); }

PhysicsWorld* World() {
  PhysicsWorld* w = PhysicsWorld::Get();
  if (!w) Log::Error("Physics query without an engine: nothing is hit.");
  return w;
}

ColliderShape SphereQuery(const glm::vec3& c, float r) {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Sphere;
  s.center = c;
  // A negative radius counts as zero, which leaves a point.
  s.radius = std::max(r, 0.0f);
  return s;
}

ColliderShape BoxQuery(const glm::vec3& c, const glm::vec3& halfExtents, const glm::quat& q) {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.center = c;
  // Callers may pass a quaternion that is not unit length; the shape needs a pure rotation.
  s.rotation = glm::normalize(q);
  // A negative half extent describes the same box as its positive value.
  s.halfExtents = glm::abs(halfExtents);
  return s;
}

// Converts two cap centres to centre, half segment and rotation. From (0,0,0) to (0,4,0) with
// radius 1, the centre is (0,2,0), halfSegment is 2 and the rotation is identity; the caps come on
// top, so the whole capsule is 6 long.
ColliderShape CapsuleQuery(const glm::vec3& p0, const glm::vec3& p1, float r) {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.center = (p0 + p1) * 0.5f;
  s.radius = std::max(r, 0.0f);
  const glm::vec3 d = p1 - p0;
  const float len = Magnitude(d);
  s.halfSegment = len * 0.5f;
  s.axis = 1;
  // Coinciding points have no direction to divide out. They keep the identity rotation and a zero
  // segment, which is a sphere.
  s.rotation = len > 0 ? FromToRotation(kUp, d / len) : glm::quat(1, 0, 0, 0);
  return s;
}

}  // namespace

Rigidbody* RaycastHit::rigidbody() const {
  return collider ? collider->attachedRigidbody() : nullptr;
}
Transform* RaycastHit::transform() const {
  if (!collider) return nullptr;
  // A collider on a child object reports the body's transform, because that is what moves as a
  // whole.
  if (Rigidbody* rb = collider->attachedRigidbody()) return &rb->transform();
  return &collider->transform();
}

GameObject* Collision::gameObject() const {
  // Uses the body stored in the record instead of asking the collider again. With neither set the
  // result is null, and transform() passes that null on.
  if (rigidbody) return &rigidbody->gameObject();
  return collider ? &collider->gameObject() : nullptr;
}
Transform* Collision::transform() const {
  GameObject* go = gameObject();
  return go ? &go->transform() : nullptr;
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                      LayerMask layerMask, QueryTriggerInteraction q) {
  PhysicsWorld* w = World();
  // The null hit pointer tells the world that just the yes or no is wanted.
  return w && w->Raycast(origin, direction, nullptr, maxDistance, Bits(layerMask), q);
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                      float maxDistance, LayerMask layerMask, QueryTriggerInteraction q) {
  PhysicsWorld* w = World();
  return w && w->Raycast(origin, direction, &hit, maxDistance, Bits(layerMask), q);
}

std::vector<RaycastHit> Physics::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                            float maxDistance, LayerMask layerMask,
                                            QueryTriggerInteraction q) {
  PhysicsWorld* w = World();
  return w ? w->RaycastAll(origin, direction, maxDistance, Bits(layerMask), q)
           : std::vector<RaycastHit>{};
}

int Physics::RaycastNonAlloc(const glm::vec3& origin, const glm::vec3& direction,
                             std::span<RaycastHit> results, float maxDistance, LayerMask layerMask,
                             QueryTriggerInteraction q) {
  // Returns before the world is fetched, so an empty buffer neither logs an error nor creates a
  // world.
  if (results.empty()) return 0;
  PhysicsWorld* w = World();
  if (!w) return 0;
  auto hits = w->RaycastAll(origin, direction, maxDistance, Bits(layerMask), q);
  // The list is sorted nearest first, so cutting its tail keeps the closest hits: 5 hits with room
  // for 3 fill 3 slots and return 3. Slots past the returned count keep their old contents.
  const size_t n = std::min(hits.size(), results.size());
  for (size_t i = 0; i < n; ++i) results[i] = hits[i];
  return static_cast<int>(n);
}

bool Physics::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                         RaycastHit& hit, float maxDistance, LayerMask layerMask,
                         QueryTriggerInteraction q) {
  PhysicsWorld* w = World();
  return w && w->SphereCast(origin, radius, direction, hit, maxDistance, Bits(layerMask), q);
}

int Physics::OverlapSphere(const glm::vec3& center, float radius, Collider** results, int capacity,
                           LayerMask layerMask, QueryTriggerInteraction q) {
  PhysicsWorld* w = World();
  return w ? w->Overlap(SphereQuery(center, radius), results, capacity, Bits(layerMask), q) : 0;
}

int Physics::OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents, Collider** results,
                        int capacity, const glm::quat& orientation, LayerMask layerMask,
                        QueryTriggerInteraction q) {
  PhysicsWorld* w = World();
  return w ? w->Overlap(BoxQuery(center, halfExtents, orientation), results, capacity,
                        Bits(layerMask), q)
           : 0;
}

int Physics::OverlapCapsule(const glm::vec3& point0, const glm::vec3& point1, float radius,
                            Collider** results, int capacity, LayerMask layerMask,
                            QueryTriggerInteraction q) {
  PhysicsWorld* w = World();
  return w ? w->Overlap(CapsuleQuery(point0, point1, radius), results, capacity, Bits(layerMask), q)
           : 0;
}

std::vector<Collider*> Physics::OverlapSphere(const glm::vec3& center, float radius,
                                              LayerMask layerMask, QueryTriggerInteraction q) {
  PhysicsWorld* w = World();
  return w ? w->OverlapAll(SphereQuery(center, radius), Bits(layerMask), q)
           : std::vector<Collider*>{};
}

std::vector<Collider*> Physics::OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                           const glm::quat& orientation, LayerMask layerMask,
                                           QueryTriggerInteraction q) {
  PhysicsWorld* w = World();
  return w ? w->OverlapAll(BoxQuery(center, halfExtents, orientation), Bits(layerMask), q)
           : std::vector<Collider*>{};
}

std::vector<Collider*> Physics::OverlapCapsule(const glm::vec3& point0, const glm::vec3& point1,
                                               float radius, LayerMask layerMask,
                                               QueryTriggerInteraction q) {
  PhysicsWorld* w = World();
  return w ? w->OverlapAll(CapsuleQuery(point0, point1, radius), Bits(layerMask), q)
           : std::vector<Collider*>{};
}

bool Physics::CheckSphere(const glm::vec3& center, float radius, LayerMask layerMask,
                          QueryTriggerInteraction q) {
  Collider* one = nullptr;
  // One slot is enough to tell zero from some. The mask is passed on explicitly, so the default of
  // CheckSphere, which leaves out the ignore-raycast layer, applies and not the all-layers default
  // of OverlapSphere.
  return OverlapSphere(center, radius, &one, 1, layerMask, q) > 0;
}

bool Physics::CheckBox(const glm::vec3& center, const glm::vec3& halfExtents,
                       const glm::quat& orientation, LayerMask layerMask,
                       QueryTriggerInteraction q) {
  Collider* one = nullptr;
  return OverlapBox(center, halfExtents, &one, 1, orientation, layerMask, q) > 0;
}

bool Physics::queriesHitTriggers() {
  // Asks PhysicsWorld::Get directly, so reading the setting without an engine gives the default
  // and logs nothing.
  PhysicsWorld* w = PhysicsWorld::Get();
  return w ? w->queriesHitTriggers : true;
}

void Physics::SetQueriesHitTriggers(bool hit) {
  // The value lives in the world: without an engine it is dropped with an error, and another
  // engine's world keeps its own.
  if (PhysicsWorld* w = World()) w->queriesHitTriggers = hit;
}

glm::vec3 Physics::gravity() {
  PhysicsWorld* w = PhysicsWorld::Get();
  // The fallback is Earth gravity along negative Y, again without an error.
  return w ? w->gravity() : glm::vec3(0, -9.81f, 0);
}

void Physics::SetGravity(const glm::vec3& g) {
  if (PhysicsWorld* w = World()) w->SetGravity(g);
}

void Physics::SyncTransforms() {
  if (PhysicsWorld* w = World()) w->SyncTransforms();
}

}  // namespace eng

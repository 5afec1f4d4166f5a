/*
 * Ties the engine module to its Bullet world: it sets up and tears down that world, filters pairs,
 * snapshots component fields and forwards public calls to Impl. Components and records find each
 * other through physicsData, which Add fills and the destructor clears. Bullet objects point back
 * to their record with the user pointer, and carry kind, layer and group in user indices 1, 2 and
 * 3, which the pair filter and RecOf read. Changes merely mark records dirty; the rebuild comes
 * with a sync.
 */
#include "engine/physics/detail/physics_world_impl.h"

#include <memory>

namespace eng {

using namespace bullet;

PhysicsWorld::Impl::Impl(Engine& e) : engine(e) {
  // Makes Bullet ask needBroadphaseCollision before it keeps an overlapping pair.
  broadphase.getOverlappingPairCache()->setOverlapFilterCallback(this);
  world.setGravity(ToBullet(gravity));
  world.setForceUpdateAllAabbs(false);
}

PhysicsWorld::Impl::~Impl() {
  // The Bullet world holds raw pointers, so its objects have to leave before the records that own
  // them are freed.
  for (auto& b : bodies)
    if (b->body && b->body->isInWorld()) world.removeRigidBody(b->body.get());
  for (auto& c : colliders)
    if (c->object && c->object->getBroadphaseHandle()) world.removeCollisionObject(c->object.get());
  for (auto& c : colliders) c->collider->physicsData() = {};
  for (auto& b : bodies) {
    // Just the links are cleared, so the velocities stored beside them stay with the rigid body.
    // With a null record, a later Remove does nothing.
    b->rb->physicsData().world = nullptr;
    b->rb->physicsData().record = nullptr;
  }
}

bool PhysicsWorld::Impl::needBroadphaseCollision(btBroadphaseProxy* p0,
                                                 btBroadphaseProxy* p1) const {
  auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
  auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
  // Group 0 marks a collider with no body and no controller. A body and the triggers or meshes
  // that follow it share one group number.
  const int g0 = o0->getUserIndex3(), g1 = o1->getUserIndex3();
  if (g0 == 0 && g1 == 0) return false;  // nothing moves: no contacts, no events
  if (g0 == g1) return false;            // parts of one body
  // Solid pairs matter only with a dynamic body in them (kinematic movers and controllers do
  // not collide with the static world); trigger pairs need just one mover.
  const bool trigger = (o0->getCollisionFlags() | o1->getCollisionFlags()) &
                       btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (!trigger && o0->isStaticOrKinematicObject() && o1->isStaticOrKinematicObject()) return false;
  const int l0 = o0->getUserIndex2(), l1 = o1->getUserIndex2();
  // The matrix is symmetric, so one row answers for both orders of the pair.
  return (LayerCollisionMatrix::CollisionMask(l0) & (1 << l1)) != 0;
}

ColliderRec* PhysicsWorld::Impl::Rec(const Collider& c) {
  return static_cast<ColliderRec*>(c.physicsData().record);
}

BodyRec* PhysicsWorld::Impl::Rec(const Rigidbody& rb) {
  return static_cast<BodyRec*>(rb.physicsData().record);
}

/// The collider behind a Bullet object and a child index (compounds); null when unknown.
ColliderRec* PhysicsWorld::Impl::RecOf(const btCollisionObject* o, int index) {
  if (!o) return nullptr;
  if (o->getUserIndex() == kColliderObject) return static_cast<ColliderRec*>(o->getUserPointer());
  if (o->getUserIndex() == kBodyObject) {
    auto* b = static_cast<BodyRec*>(o->getUserPointer());
    // The compound is built in the order of children, so Bullet's child index selects the record
    // directly.
    if (index >= 0 && index < static_cast<int>(b->children.size()))
      return b->children[static_cast<size_t>(index)];
    // Without a usable index a lone child is still unambiguous; with several the answer is null.
    if (b->children.size() == 1) return b->children[0];
  }
  return nullptr;
}

Authored PhysicsWorld::Impl::Read(const ColliderRec& r) {
  Authored a;
  const Collider* c = r.collider;
  a.center = c->center;
  a.trigger = c->isTrigger;
  a.layer = c->gameObject().layer();
  // The casts rely on kind having been set from the dynamic type in Add. Fields that a kind lacks
  // keep their defaults.
  switch (r.kind) {
    case Kind::Box:
      a.size = static_cast<const BoxCollider*>(c)->size;
      break;
    case Kind::Sphere:
      a.radius = static_cast<const SphereCollider*>(c)->radius;
      break;
    case Kind::Capsule: {
      auto* k = static_cast<const CapsuleCollider*>(c);
      a.radius = k->radius;
      a.height = k->height;
      a.direction = k->direction;
      break;
    }
    case Kind::Mesh:
      a.mesh = static_cast<const MeshCollider*>(c)->sharedMesh.get();
      break;
    case Kind::Controller: {
      auto* k = static_cast<const CharacterController*>(c);
      a.radius = k->radius;
      a.height = k->height;
      a.trigger = false;  // a controller is always solid
      break;
    }
  }
  return a;
}

void PhysicsWorld::Impl::MarkDirty(ColliderRec& c) {
  // The record's flag says what to rebuild, and the shared flag says that there is work at all.
  c.dirty = true;
  structureDirty = true;
}

void PhysicsWorld::Impl::MarkDirty(BodyRec& b) {
  b.dirty = true;
  structureDirty = true;
}

namespace {
void OnWatchedMove(Transform& t) {
  Engine* e = t.engine();
  // Looks the world up without creating one, so moving a transform in an engine that has no
  // physics costs nothing more.
  if (PhysicsWorld* w = e ? e->GetModule<PhysicsWorld>() : nullptr) w->NoteMoved(t);
}
}  // namespace

PhysicsWorld::PhysicsWorld(Engine& engine)
    : engine_(engine), impl_(std::make_unique<Impl>(engine)) {
  // The hook is static and takes no context, so it serves all worlds and finds the right one
  // through the transform's engine.
  Transform::SetWatchHook(&OnWatchedMove);
}
// Defined here because destroying impl_ needs the complete Impl type.
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Of(Engine& engine) {
  if (PhysicsWorld* w = engine.GetModule<PhysicsWorld>()) return *w;
  return *engine.AddModule(std::make_unique<PhysicsWorld>(engine));
}

PhysicsWorld* PhysicsWorld::Get() {
  Engine* e = Engine::Current();
  return e ? &Of(*e) : nullptr;
}

void PhysicsWorld::FixedStep() { Step(engine_.time().fixedDeltaTime); }
void PhysicsWorld::Step(float dt) { impl_->Step(dt); }
void PhysicsWorld::SyncTransforms() { impl_->Sync(true); }
void PhysicsWorld::SyncForQuery() { impl_->Sync(false); }

glm::vec3 PhysicsWorld::gravity() const { return impl_->gravity; }
void PhysicsWorld::SetGravity(const glm::vec3& g) {
  impl_->gravity = g;
  impl_->world.setGravity(ToBullet(g));
  // Bodies opt out of Bullet's world gravity and carry their own, so the new value is written to
  // each one built. The others pick it up in BuildBody.
  for (auto& b : impl_->bodies)
    if (b->body) impl_->ApplyFields(*b);
}

int PhysicsWorld::colliderCount() const { return static_cast<int>(impl_->colliders.size()); }
int PhysicsWorld::rigidbodyCount() const { return static_cast<int>(impl_->bodies.size()); }

void PhysicsWorld::Add(Collider& c) {
  // Set before Impl::Add, which clears it again when it rejects an unknown collider type.
  c.physicsData().world = this;
  impl_->Add(c);
}
void PhysicsWorld::Remove(Collider& c) { impl_->Remove(c); }
void PhysicsWorld::Add(Rigidbody& rb) {
  rb.physicsData().world = this;
  impl_->Add(rb);
}
void PhysicsWorld::Remove(Rigidbody& rb) { impl_->Remove(rb); }

void PhysicsWorld::NoteMoved(const Transform& t) { impl_->Moved(t); }

}  // namespace eng

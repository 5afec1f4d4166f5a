/*
 * Mirrors colliders and rigid bodies in Bullet and carries velocities, forces and poses across.
 * Solid, non-mesh colliders under a rigid body become children of its compound shape; meshes,
 * triggers, controllers and colliders without a body get an object of their own. Adding a
 * component just registers a record and marks it dirty. BuildBody uses the shapes that
 * BuildCollider made, so colliders have to be built first. Until a body is built, its velocities
 * live in physicsData, which is also where they are kept after removal.
 */
#include "engine/physics/detail/physics_world_impl.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"

namespace eng {

using namespace bullet;

std::unique_ptr<btConvexShape> bullet::MakeConvex(const ColliderShape& s) {
  switch (s.kind) {
    case ColliderShape::Kind::Box: {
      // A flat or empty box is thickened to the minimum extent, since Bullet needs some volume on
      // each axis.
      glm::vec3 he = glm::max(s.halfExtents, glm::vec3(kMinExtent));
      auto box = std::make_unique<btBoxShape>(ToBullet(he));
      const float smallest = std::min({he.x, he.y, he.z});
      // Bullet takes the margin out of the half extents, so it has to stay below the smallest one.
      // With a smallest half extent of 0.02 the margin is at most 0.01.
      box->setMargin(std::min(kDefaultMargin, smallest * 0.5f));
      return box;
    }
    case ColliderShape::Kind::Sphere:
      return std::make_unique<btSphereShape>(std::max(s.radius, kMinExtent));
    case ColliderShape::Kind::Capsule: {
      const float r = std::max(s.radius, kMinExtent);
      // Bullet expects the distance between the cap centres, not the full height: a halfSegment of
      // 2 gives 4. Axis 0 is X, 2 is Z and other values mean Y.
      const float h = std::max(s.halfSegment * 2.0f, 0.0f);
      if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(r, h);
      if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
      return std::make_unique<btCapsuleShape>(r, h);
    }
    // A triangle mesh is not convex, so the result is null and BuildShape makes it instead.
    case ColliderShape::Kind::Mesh:
      break;
  }
  return nullptr;
}

void PhysicsWorld::Impl::Detach(ColliderRec& c) {
  // Out of the world first, then freed, because the world keeps a raw pointer.
  if (c.object && c.object->getBroadphaseHandle()) world.removeCollisionObject(c.object.get());
  c.object.reset();
  if (c.body) {
    BodyRec& b = *c.body;
    // The compound must let go of the shape before the collider replaces it. Bullet fills the gap
    // with its last child while the erase below shifts the rest down, so the two orders can differ
    // until the body marked dirty here is rebuilt.
    if (b.compound && c.shape) b.compound->removeChildShape(c.shape.get());
    b.children.erase(std::remove(b.children.begin(), b.children.end(), &c), b.children.end());
    for (size_t i = 0; i < b.children.size(); ++i) b.children[i]->child = static_cast<int>(i);
    MarkDirty(b);
  }
  c.body = nullptr;
  c.child = -1;
  c.follows = nullptr;
}

bool PhysicsWorld::Impl::BuildShape(ColliderRec& c) {
  if (c.kind == Kind::Mesh) {
    auto* mc = static_cast<MeshCollider*>(c.collider);
    if (!mc->sharedMesh || !mc->sharedMesh->IsValid()) {
      // Having no mesh assigned is a normal state and stays silent; an unusable mesh is reported.
      if (mc->sharedMesh)
        Log::Error(
            "MeshCollider: the mesh has no triangles or an index out of range; it is "
            "ignored.",
            &mc->gameObject());
      // Released from the outside in: the scaled shape points to the tree shape, that to the index
      // array, and that to the two vectors.
      c.shape.reset();
      c.meshShape.reset();
      c.meshArray.reset();
      c.meshRef.reset();
      c.meshPositions.clear();
      c.meshIndices.clear();
      return false;
    }
    // Building the triangle tree is the costly part, so it is redone just for a different mesh or
    // when there is none yet.
    if (c.meshRef != mc->sharedMesh || !c.meshShape) {
      c.shape.reset();
      c.meshShape.reset();
      c.meshRef = mc->sharedMesh;
      // Bullet reads vertices and indices through raw pointers, so the record keeps its own
      // copies, which must stay unchanged while meshShape exists.
      c.meshPositions = c.meshRef->positions;
      c.meshIndices = c.meshRef->indices;
      btIndexedMesh im;
      // Three indices make a triangle, so 36 indices give 12.
      im.m_numTriangles = static_cast<int>(c.meshIndices.size() / 3);
      im.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(c.meshIndices.data());
      im.m_triangleIndexStride = 3 * static_cast<int>(sizeof(int));
      im.m_numVertices = static_cast<int>(c.meshPositions.size());
      im.m_vertexBase = reinterpret_cast<const unsigned char*>(c.meshPositions.data());
      im.m_vertexStride = static_cast<int>(sizeof(glm::vec3));
      im.m_indexType = PHY_INTEGER;
      im.m_vertexType = PHY_FLOAT;
      c.meshArray = std::make_unique<btTriangleIndexVertexArray>();
      c.meshArray->addIndexedMesh(im, PHY_INTEGER);
      c.meshShape = std::make_unique<btBvhTriangleMeshShape>(c.meshArray.get(), true);
    }
    // Scale sits in a thin wrapper around the unscaled tree, so a change of scale replaces the
    // wrapper alone.
    c.shape =
        std::make_unique<btScaledBvhTriangleMeshShape>(c.meshShape.get(), ToBullet(c.world.scale));
    return true;
  }
  c.shape = MakeConvex(c.world);
  return c.shape != nullptr;
}

/// (Re)creates a collider's mirror: a child of its rigid body, or an object of its own.
void PhysicsWorld::Impl::BuildCollider(ColliderRec& c) {
  // The old mirror goes first, since the collider may change between child and own object, or move
  // to another body.
  Detach(c);
  // Cleared before the early returns, so a collider that cannot be built waits until it is marked
  // again.
  c.dirty = false;
  c.authored = Read(c);
  c.world = c.collider->shape();
  c.version = c.collider->transform().version();
  // A controller moves itself and does not join a rigid body above it.
  Rigidbody* rb =
      c.kind == Kind::Controller ? nullptr : c.collider->GetComponentInParent<Rigidbody>();
  BodyRec* br = rb ? Rec(*rb) : nullptr;
  // Set before the shape is built, so triggers and meshes also know their body although they are
  // not its children.
  c.collider->physicsData().attached = br ? br->rb : nullptr;
  c.badPose = !Finite(c.world);
  if (c.badPose) {
    Log::Error(std::string(c.collider->typeName()) +
                   ": position, rotation or size is not a finite number; it does not collide.",
               &c.collider->gameObject());
    c.shape.reset();
    return;
  }
  if (!BuildShape(c)) return;
  // The no-response flag covers a whole Bullet object, so a trigger inside the compound would make
  // the entire body a trigger. Triangle meshes stay out because Bullet does not simulate them as
  // moving solids.
  if (br && !c.authored.trigger && c.kind != Kind::Mesh) {
    c.body = br;
    c.child = static_cast<int>(br->children.size());
    br->children.push_back(&c);
    // Nothing enters the world here: the new child takes effect when the body is rebuilt.
    MarkDirty(*br);
    return;
  }
  // Remembers the body to follow; null for controllers and colliders without a body.
  c.follows = br;
  auto obj = std::make_unique<btCollisionObject>();
  obj->setCollisionShape(c.shape.get());
  obj->setWorldTransform(MakePose(c.world.center, c.world.rotation));
  int flags = 0;
  if (c.kind == Kind::Controller) {
    // Given once and kept through rebuilds.
    if (c.group == 0) c.group = nextGroup++;
    obj->setUserIndex3(c.group);
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  } else if (br) {
    // Sharing the body's group keeps this object from pairing with the body's own parts.
    obj->setUserIndex3(br->group);
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  } else {
    obj->setUserIndex3(0);
    flags |= btCollisionObject::CF_STATIC_OBJECT;
  }
  if (c.authored.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  obj->setCollisionFlags(flags);
  // Bullet skips pairs in which both objects sleep, and their contacts would go missing.
  obj->setActivationState(DISABLE_DEACTIVATION);
  // The pair filter can run as soon as the object is added, so pointer, indices, flags and pose
  // are all set before that.
  obj->setUserPointer(&c);
  obj->setUserIndex(kColliderObject);
  obj->setUserIndex2(c.authored.layer);
  obj->setFriction(0.6f);
  world.addCollisionObject(obj.get());
  c.object = std::move(obj);
}

btTransform PhysicsWorld::Impl::BodyPose(const BodyRec& b) const {
  const Transform& t = b.rb->transform();
  return MakePose(t.position(), t.rotation());
}

void PhysicsWorld::Impl::BuildBody(BodyRec& b) {
  b.dirty = false;
  // Stored velocities start a new body. A live body's velocities replace them, so a rebuild does
  // not stop it.
  glm::vec3 lin = b.rb->physicsData().velocity, ang = b.rb->physicsData().angularVelocity;
  if (b.body) {
    lin = ToGlm(b.body->getLinearVelocity());
    ang = ToGlm(b.body->getAngularVelocity());
    if (b.body->isInWorld()) world.removeRigidBody(b.body.get());
    b.body.reset();
  }
  b.compound = std::make_unique<btCompoundShape>(false);
  const btTransform pose = BodyPose(b);
  // Child poses are relative to the body: with an unrotated body at x = 10, a collider centred at
  // x = 12 goes in at x = 2.
  const btTransform inv = pose.inverse();
  for (size_t i = 0; i < b.children.size(); ++i) {
    ColliderRec& c = *b.children[i];
    // Keeps the child number equal to the compound index, which RecOf depends on.
    c.child = static_cast<int>(i);
    b.compound->addChildShape(inv * MakePose(c.world.center, c.world.rotation), c.shape.get());
  }
  Rigidbody& rb = *b.rb;
  b.mass = rb.mass;
  b.kinematic = rb.isKinematic;
  b.constraints = rb.constraints;
  b.useGravity = rb.useGravity;
  b.drag = rb.drag;
  b.angularDrag = rb.angularDrag;
  b.layer = rb.gameObject().layer();
  // Bullet takes zero mass as not dynamic. That suits a kinematic body, and the lower limit keeps
  // a dynamic body of mass 0 from turning static.
  const float mass = b.kinematic ? 0.0f : std::max(rb.mass, 1e-4f);
  btVector3 inertia(0, 0, 0);
  if (mass > 0) {
    // A body without solid colliders has no shape to take inertia from, so it uses that of a ball:
    // 0.4 * m * 0.5 * 0.5 = 0.1 * m, or 0.2 per axis for mass 2.
    if (b.compound->getNumChildShapes() > 0)
      b.compound->calculateLocalInertia(mass, inertia);
    else
      inertia = btVector3(1, 1, 1) * (0.1f * mass);  // a 0.5 radius ball
  }
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, b.compound.get(), inertia);
  info.m_startWorldTransform = pose;
  info.m_friction = 0.6f;
  b.body = std::make_unique<btRigidBody>(info);
  btRigidBody& body = *b.body;
  // Without this flag, addRigidBody would overwrite the gravity set in ApplyFields with the
  // world's and undo useGravity.
  body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  if (b.kinematic)
    body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
  body.setActivationState(DISABLE_DEACTIVATION);
  body.setUserPointer(&b);
  body.setUserIndex(kBodyObject);
  body.setUserIndex2(b.layer);
  body.setUserIndex3(b.group);
  ApplyFields(b);
  world.addRigidBody(&body);
  if (!b.kinematic) {
    body.setLinearVelocity(ToBullet(lin));
    body.setAngularVelocity(ToBullet(ang));
  }
  // Remembers which version of the transform this pose came from.
  b.version = rb.transform().version();
}

// Works from the values copied into the record, so those have to be refreshed from the component
// beforehand.
void PhysicsWorld::Impl::ApplyFields(BodyRec& b) {
  btRigidBody& body = *b.body;
  body.setGravity(b.useGravity && !b.kinematic ? ToBullet(gravity) : btVector3(0, 0, 0));
  // Bullet scales velocity by (1 - damping)^dt, so this form yields exp(-drag * dt) at any step
  // length. A drag of 1 becomes about 0.632, and a negative drag counts as zero.
  const float lin = 1.0f - std::exp(-std::max(b.drag, 0.0f));
  const float ang = 1.0f - std::exp(-std::max(b.angularDrag, 0.0f));
  body.setDamping(lin, ang);
  const int k = b.constraints;
  // A factor of 0 keeps forces and impulses from acting along or around a frozen axis.
  body.setLinearFactor(btVector3(k & Rigidbody::FreezePositionX ? 0 : 1,
                                 k & Rigidbody::FreezePositionY ? 0 : 1,
                                 k & Rigidbody::FreezePositionZ ? 0 : 1));
  body.setAngularFactor(btVector3(k & Rigidbody::FreezeRotationX ? 0 : 1,
                                  k & Rigidbody::FreezeRotationY ? 0 : 1,
                                  k & Rigidbody::FreezeRotationZ ? 0 : 1));
}

void PhysicsWorld::Impl::Add(Collider& c) {
  auto r = std::make_unique<ColliderRec>();
  r->collider = &c;
  r->ref = &c;
  r->id = c.GetInstanceID();
  if (dynamic_cast<CharacterController*>(&c)) {
    r->kind = Kind::Controller;
  } else if (dynamic_cast<BoxCollider*>(&c)) {
    r->kind = Kind::Box;
  } else if (dynamic_cast<SphereCollider*>(&c)) {
    r->kind = Kind::Sphere;
  } else if (dynamic_cast<CapsuleCollider*>(&c)) {
    r->kind = Kind::Capsule;
  } else if (dynamic_cast<MeshCollider*>(&c)) {
    r->kind = Kind::Mesh;
  } else {
    Log::Error(std::string("Unknown collider type '") + c.typeName() + "'; it does not collide.",
               &c.gameObject());
    // Undoes the link made by PhysicsWorld::Add. As there is no record, a later Remove returns at
    // once.
    c.physicsData().world = nullptr;
    return;
  }
  // Knowing its own slot lets a record be removed without a search.
  r->index = colliders.size();
  c.physicsData().record = r.get();
  Watch(c.transform(), r.get(), nullptr);
  colliders.push_back(std::move(r));
  structureDirty = true;
}

void PhysicsWorld::Impl::Add(Rigidbody& rb) {
  auto r = std::make_unique<BodyRec>();
  r->rb = &rb;
  r->ref = &rb;
  r->id = rb.GetInstanceID();
  r->group = nextGroup++;
  r->index = bodies.size();
  rb.physicsData().record = r.get();
  Watch(rb.transform(), nullptr, r.get());
  bodies.push_back(std::move(r));
  structureDirty = true;
  // Colliders already registered below may now belong to this body. Those without a record yet
  // look for their body when they are built.
  for (Collider* c : rb.GetComponentsInChildren<Collider>())
    if (ColliderRec* cr = Rec(*c)) MarkDirty(*cr);
}

void PhysicsWorld::Impl::Remove(Collider& c) {
  ColliderRec* r = Rec(c);
  if (!r) return;
  const int64_t id = r->id;
  // Exits of the pairs it was in, delivered now while both colliders are still alive.
  std::vector<PairState> ended;
  // The count spares a scan of the whole pair table for a collider that touches nothing.
  if (r->pairCount > 0) {
    for (auto it = pairs.begin(); it != pairs.end();) {
      if (it->first.first == id || it->first.second == id) {
        ended.push_back(it->second);
        Unpair(it->second);
        it = pairs.erase(it);
      } else {
        ++it;
      }
    }
  }
  Detach(*r);
  Unwatch(c.transform(), r, nullptr);
  const size_t idx = r->index;
  // Holds the record until the function returns, because r is used while the lists change.
  std::unique_ptr<ColliderRec> owned = std::move(colliders[idx]);
  // The last record fills the gap: removing slot 1 of 4 moves slot 3 there. When the record is
  // itself the last, there is nothing to move.
  if (idx + 1 != colliders.size()) {
    colliders[idx] = std::move(colliders.back());
    colliders[idx]->index = idx;
  }
  colliders.pop_back();
  c.physicsData().world = nullptr;
  c.physicsData().record = nullptr;
  if (engine.shuttingDown()) return;  // no callbacks while the engine tears its scenes down
  // Callbacks run after the record has left the lists, so one that adds or removes components
  // finds them consistent.
  for (PairState& p : ended)
    if (p.entered) DeliverPair(Phase::Exit, p.trigger, p.a.get(), p.b.get(), nullptr);
  // The removal may come from within an event callback. The collider's queued events are closed
  // here: exits are delivered now, enters and stays are dropped.
  if (delivering) {
    for (PairEvent& e : *delivering) {
      if (e.done || (e.key.first != id && e.key.second != id)) continue;
      // Marked before the callback, so a nested removal does not deliver the same exit twice.
      e.done = true;
      if (e.phase == Phase::Exit)
        DeliverPair(Phase::Exit, e.trigger, e.a.get(), e.b.get(), nullptr);
    }
  }
}

void PhysicsWorld::Impl::Remove(Rigidbody& rb) {
  BodyRec* b = Rec(rb);
  if (!b) return;
  if (b->body) {
    // Saved so that the body resumes with this motion if it is added again.
    rb.physicsData().velocity = ToGlm(b->body->getLinearVelocity());
    rb.physicsData().angularVelocity = ToGlm(b->body->getAngularVelocity());
    if (b->body->isInWorld()) world.removeRigidBody(b->body.get());
  }
  // Clearing the link keeps a later Detach from reaching into the compound that is about to be
  // freed.
  for (ColliderRec* c : b->children) {
    c->body = nullptr;
    c->child = -1;
    MarkDirty(*c);
  }
  b->children.clear();
  // Followers are not listed in children, so all colliders are searched for them.
  for (auto& c : colliders) {
    if (c->follows != b) continue;
    c->follows = nullptr;
    MarkDirty(*c);
  }
  Unwatch(rb.transform(), nullptr, b);
  const size_t idx = b->index;
  std::unique_ptr<BodyRec> owned = std::move(bodies[idx]);
  if (idx + 1 != bodies.size()) {
    bodies[idx] = std::move(bodies.back());
    bodies[idx]->index = idx;
  }
  bodies.pop_back();
  rb.physicsData().world = nullptr;
  rb.physicsData().record = nullptr;
}

namespace {
// With build false this just looks, and gives null before the first build. With build true it
// syncs first, so a force applied right after creation has a body to act on.
btRigidBody* BodyOf(PhysicsWorld::Impl& impl, const Rigidbody& rb, bool build) {
  BodyRec* b = PhysicsWorld::Impl::Rec(rb);
  if (!b) return nullptr;
  if (build) {
    if (b->dirty || !b->body)
      impl.Sync(false);
    else
      impl.ScanBody(*b);  // constraints and mass set just before a force apply to it
  }
  return b->body.get();
}
}  // namespace

glm::vec3 PhysicsWorld::Velocity(const Rigidbody& rb) const {
  if (btRigidBody* b = BodyOf(*impl_, rb, false)) return ToGlm(b->getLinearVelocity());
  // Before the body exists, the stored value is what it will start with.
  return rb.physicsData().velocity;
}

void PhysicsWorld::SetVelocity(Rigidbody& rb, const glm::vec3& v) {
  // Stored as well as applied, so the value is not lost when there is no body yet.
  rb.physicsData().velocity = v;
  if (btRigidBody* b = BodyOf(*impl_, rb, false)) b->setLinearVelocity(ToBullet(v));
}

glm::vec3 PhysicsWorld::AngularVelocity(const Rigidbody& rb) const {
  if (btRigidBody* b = BodyOf(*impl_, rb, false)) return ToGlm(b->getAngularVelocity());
  return rb.physicsData().angularVelocity;
}

void PhysicsWorld::SetAngularVelocity(Rigidbody& rb, const glm::vec3& w) {
  // The clamped value is both stored and applied, so the two agree. A negative limit counts as
  // zero.
  glm::vec3 clamped = ClampMagnitude(w, std::max(rb.maxAngularVelocity, 0.0f));
  rb.physicsData().angularVelocity = clamped;
  if (btRigidBody* b = BodyOf(*impl_, rb, false)) b->setAngularVelocity(ToBullet(clamped));
}

void PhysicsWorld::ApplyForce(Rigidbody& rb, const glm::vec3& force, const glm::vec3* at,
                              bool impulse) {
  btRigidBody* b = BodyOf(*impl_, rb, true);
  if (!b || rb.isKinematic) return;
  // Bullet wants the point relative to the centre of mass: a point at x = 3 with the centre at x =
  // 1 gives 2. Without a point the offset is zero and no torque arises.
  const btVector3 rel = at ? ToBullet(*at) - b->getCenterOfMassPosition() : btVector3(0, 0, 0);
  // An impulse changes the velocity at once; a force adds up until the next step.
  if (impulse)
    b->applyImpulse(ToBullet(force), rel);
  else
    b->applyForce(ToBullet(force), rel);
}

void PhysicsWorld::ApplyTorque(Rigidbody& rb, const glm::vec3& torque, bool impulse) {
  btRigidBody* b = BodyOf(*impl_, rb, true);
  // Forces and torques do not act on a kinematic body, which follows its transform.
  if (!b || rb.isKinematic) return;
  if (impulse)
    b->applyTorqueImpulse(ToBullet(torque));
  else
    b->applyTorque(ToBullet(torque));
}

bool PhysicsWorld::Pose(const Rigidbody& rb, glm::vec3& position, glm::quat& rotation) const {
  btRigidBody* b = BodyOf(*impl_, rb, false);
  // The outputs stay untouched when there is no body, so callers must check the result.
  if (!b) return false;
  position = ToGlm(b->getWorldTransform().getOrigin());
  rotation = ToGlm(b->getWorldTransform().getRotation());
  return true;
}

void PhysicsWorld::MoveKinematic(Rigidbody& rb, const glm::vec3* position,
                                 const glm::quat* rotation) {
  // The transform is the kinematic body's source of truth; the next sync carries it over.
  Transform& t = rb.transform();
  // A null argument leaves that half of the pose as it is.
  if (position && rotation)
    t.SetPositionAndRotation(*position, *rotation);
  else if (position)
    t.SetPosition(*position);
  else if (rotation)
    t.SetRotation(*rotation);
}

}  // namespace eng

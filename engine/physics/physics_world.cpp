#include "engine/physics/physics_world.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/core/log.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace eng {
namespace {

btVector3 B(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
glm::vec3 G(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
btQuaternion B(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
glm::quat G(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }
btTransform MakePose(const glm::vec3& p, const glm::quat& q) { return btTransform(B(q), B(p)); }

constexpr int kColliderObject = 1;
constexpr int kBodyObject = 2;
/// Trigger pairs count while their shapes overlap or touch; solid pairs while within this gap.
constexpr float kTriggerTouch = 0.0f;
constexpr float kContactTouch = 0.01f;
constexpr float kMinExtent = 1e-4f;
constexpr float kDefaultMargin = 0.04f;
/// Length used for rays and casts of unlimited distance beyond the world's extent.
constexpr float kRayPastWorld = 1.0f;

enum class Kind : uint8_t { Box, Sphere, Capsule, Mesh, Controller };

/// The authored values a collider's mirror was built from.
struct Authored {
  glm::vec3 center{0};
  glm::vec3 size{0};
  float radius = 0;
  float height = 0;
  int direction = 1;
  const TriangleMesh* mesh = nullptr;
  bool trigger = false;
  int layer = 0;
  bool operator==(const Authored&) const = default;
};

bool Near(float a, float b) { return std::fabs(a - b) <= 1e-6f * std::max(1.0f, std::fabs(a)); }
bool Near(const glm::vec3& a, const glm::vec3& b) {
  return Near(a.x, b.x) && Near(a.y, b.y) && Near(a.z, b.z);
}

bool SameDimensions(const ColliderShape& a, const ColliderShape& b) {
  return Near(a.halfExtents, b.halfExtents) && Near(a.radius, b.radius) &&
         Near(a.halfSegment, b.halfSegment) && Near(a.scale, b.scale) && a.axis == b.axis;
}

/// A convex Bullet shape for a primitive (boxes, spheres, capsules); null for meshes.
std::unique_ptr<btConvexShape> MakeConvex(const ColliderShape& s) {
  switch (s.kind) {
    case ColliderShape::Kind::Box: {
      glm::vec3 he = glm::max(s.halfExtents, glm::vec3(kMinExtent));
      auto box = std::make_unique<btBoxShape>(B(he));
      const float smallest = std::min({he.x, he.y, he.z});
      box->setMargin(std::min(kDefaultMargin, smallest * 0.5f));
      return box;
    }
    case ColliderShape::Kind::Sphere:
      return std::make_unique<btSphereShape>(std::max(s.radius, kMinExtent));
    case ColliderShape::Kind::Capsule: {
      const float r = std::max(s.radius, kMinExtent);
      const float h = std::max(s.halfSegment * 2.0f, 0.0f);
      if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(r, h);
      if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
      return std::make_unique<btCapsuleShape>(r, h);
    }
    case ColliderShape::Kind::Mesh:
      break;
  }
  return nullptr;
}

bool Finite(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool Finite(const glm::quat& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
/// Bullet's trees do not survive NaN or infinite boxes: such poses are refused.
bool Finite(const ColliderShape& s) {
  return Finite(s.center) && Finite(s.rotation) && Finite(s.halfExtents) &&
         std::isfinite(s.radius) && std::isfinite(s.halfSegment) && Finite(s.scale);
}

bool IsPrimitive(ColliderShape::Kind k) { return k != ColliderShape::Kind::Mesh; }

bool MayReceive(const Behaviour& b) { return b.alive(); }

}  // namespace

struct BodyRec;

struct ColliderRec {
  Collider* collider = nullptr;
  Ref<Collider> ref;
  int64_t id = 0;
  Kind kind = Kind::Box;
  Authored authored;
  uint32_t version = 0;
  ColliderShape world;
  bool dirty = true;
  BodyRec* body = nullptr;  ///< Solid child of this body's compound.
  int child = -1;
  BodyRec* follows = nullptr;  ///< Standalone but moving with this body (triggers, meshes).
  int group = 0;               ///< Non-zero for moving objects; equal groups never pair.
  std::unique_ptr<btCollisionShape> shape;
  std::shared_ptr<const TriangleMesh> meshRef;
  std::vector<glm::vec3> meshPositions;  ///< Copies: Bullet reads them in place.
  std::vector<int> meshIndices;
  std::unique_ptr<btTriangleIndexVertexArray> meshArray;
  std::unique_ptr<btBvhTriangleMeshShape> meshShape;
  std::unique_ptr<btCollisionObject> object;
  int pairCount = 0;
  size_t index = 0;
  bool badPose = false;  ///< Not in the world: its pose or size was not finite.
};

struct BodyRec {
  Rigidbody* rb = nullptr;
  Ref<Rigidbody> ref;
  int64_t id = 0;
  int group = 0;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;
  std::vector<ColliderRec*> children;
  bool dirty = true;
  uint32_t version = 0;
  float mass = 1;
  bool kinematic = false;
  int constraints = 0;
  bool useGravity = true;
  float drag = 0, angularDrag = 0;
  int layer = 0;
  size_t index = 0;
};

namespace {

using PairKey = std::pair<int64_t, int64_t>;

struct PairState {
  Ref<Collider> a, b;
  int64_t ida = 0, idb = 0;
  bool trigger = false;
  bool entered = false;
};

/// What this step's narrow phase found for a touching pair, seen from `a`.
struct Touch {
  ColliderRec* a = nullptr;
  ColliderRec* b = nullptr;
  bool trigger = false;
  std::vector<ContactPoint> contacts;
  glm::vec3 impulse{0};
  glm::vec3 relativeVelocity{0};
};

enum class Phase { Enter, Stay, Exit };

struct PairEvent {
  PairKey key;
  Phase phase;
  bool trigger = false;
  Ref<Collider> a, b;
  const Touch* touch = nullptr;
  bool done = false;
};

}  // namespace

struct PhysicsWorld::Impl : public btOverlapFilterCallback {
  explicit Impl(Engine& e) : engine(e) {
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(this);
    world.setGravity(B(gravity));
    world.setForceUpdateAllAabbs(false);
  }
  ~Impl() override {
    for (auto& b : bodies)
      if (b->body && b->body->isInWorld()) world.removeRigidBody(b->body.get());
    for (auto& c : colliders)
      if (c->object && c->object->getBroadphaseHandle())
        world.removeCollisionObject(c->object.get());
    for (auto& c : colliders) c->collider->physicsData() = {};
    for (auto& b : bodies) {
      b->rb->physicsData().world = nullptr;
      b->rb->physicsData().record = nullptr;
    }
  }

  Engine& engine;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  glm::vec3 gravity{0, -9.81f, 0};

  std::vector<std::unique_ptr<ColliderRec>> colliders;
  std::vector<std::unique_ptr<BodyRec>> bodies;
  bool structureDirty = false;
  /// Transforms of registered colliders and bodies; the watch hook queues the moved ones.
  struct WatchEntry {
    std::vector<ColliderRec*> colliders;
    BodyRec* body = nullptr;
    bool queued = false;
  };
  std::unordered_map<const Transform*, WatchEntry> watched;
  std::vector<const Transform*> moved;
  int64_t scannedFrame = -1;
  unsigned matrixVersion = LayerCollisionMatrix::version();
  int nextGroup = 1;

  std::map<PairKey, PairState> pairs;
  std::vector<PairEvent>* delivering = nullptr;

  // ---- pair filter -------------------------------------------------------------------------

  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    const int g0 = o0->getUserIndex3(), g1 = o1->getUserIndex3();
    if (g0 == 0 && g1 == 0) return false;  // nothing moves: no contacts, no events
    if (g0 == g1) return false;            // parts of one body
    // Solid pairs matter only with a dynamic body in them (kinematic movers and controllers do
    // not collide with the static world); trigger pairs need just one mover.
    const bool trigger = (o0->getCollisionFlags() | o1->getCollisionFlags()) &
                         btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (!trigger && o0->isStaticOrKinematicObject() && o1->isStaticOrKinematicObject())
      return false;
    const int l0 = o0->getUserIndex2(), l1 = o1->getUserIndex2();
    return (LayerCollisionMatrix::CollisionMask(l0) & (1 << l1)) != 0;
  }

  // ---- records -------------------------------------------------------------------------------

  static ColliderRec* Rec(const Collider& c) {
    return static_cast<ColliderRec*>(c.physicsData().record);
  }
  static BodyRec* Rec(const Rigidbody& rb) {
    return static_cast<BodyRec*>(rb.physicsData().record);
  }

  /// The collider behind a Bullet object and a child index (compounds); null when unknown.
  static ColliderRec* RecOf(const btCollisionObject* o, int index) {
    if (!o) return nullptr;
    if (o->getUserIndex() == kColliderObject) return static_cast<ColliderRec*>(o->getUserPointer());
    if (o->getUserIndex() == kBodyObject) {
      auto* b = static_cast<BodyRec*>(o->getUserPointer());
      if (index >= 0 && index < static_cast<int>(b->children.size()))
        return b->children[static_cast<size_t>(index)];
      if (b->children.size() == 1) return b->children[0];
    }
    return nullptr;
  }

  static Authored Read(const ColliderRec& r) {
    Authored a;
    const Collider* c = r.collider;
    a.center = c->center;
    a.trigger = c->isTrigger;
    a.layer = c->gameObject().layer();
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

  void MarkDirty(ColliderRec& c) {
    c.dirty = true;
    structureDirty = true;
  }
  void MarkDirty(BodyRec& b) {
    b.dirty = true;
    structureDirty = true;
  }

  void Detach(ColliderRec& c) {
    if (c.object && c.object->getBroadphaseHandle()) world.removeCollisionObject(c.object.get());
    c.object.reset();
    if (c.body) {
      BodyRec& b = *c.body;
      if (b.compound && c.shape) b.compound->removeChildShape(c.shape.get());
      b.children.erase(std::remove(b.children.begin(), b.children.end(), &c), b.children.end());
      for (size_t i = 0; i < b.children.size(); ++i) b.children[i]->child = static_cast<int>(i);
      MarkDirty(b);
    }
    c.body = nullptr;
    c.child = -1;
    c.follows = nullptr;
  }

  bool BuildShape(ColliderRec& c) {
    if (c.kind == Kind::Mesh) {
      auto* mc = static_cast<MeshCollider*>(c.collider);
      if (!mc->sharedMesh || !mc->sharedMesh->IsValid()) {
        if (mc->sharedMesh)
          Log::Error(
              "MeshCollider: the mesh has no triangles or an index out of range; it is "
              "ignored.",
              &mc->gameObject());
        c.shape.reset();
        c.meshShape.reset();
        c.meshArray.reset();
        c.meshRef.reset();
        c.meshPositions.clear();
        c.meshIndices.clear();
        return false;
      }
      if (c.meshRef != mc->sharedMesh || !c.meshShape) {
        c.shape.reset();
        c.meshShape.reset();
        c.meshRef = mc->sharedMesh;
        c.meshPositions = c.meshRef->positions;
        c.meshIndices = c.meshRef->indices;
        btIndexedMesh im;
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
      c.shape = std::make_unique<btScaledBvhTriangleMeshShape>(c.meshShape.get(), B(c.world.scale));
      return true;
    }
    c.shape = MakeConvex(c.world);
    return c.shape != nullptr;
  }

  /// (Re)creates a collider's mirror: a child of its rigid body, or an object of its own.
  void BuildCollider(ColliderRec& c) {
    Detach(c);
    c.dirty = false;
    c.authored = Read(c);
    c.world = c.collider->shape();
    c.version = c.collider->transform().version();
    Rigidbody* rb =
        c.kind == Kind::Controller ? nullptr : c.collider->GetComponentInParent<Rigidbody>();
    BodyRec* br = rb ? Rec(*rb) : nullptr;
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
    if (br && !c.authored.trigger && c.kind != Kind::Mesh) {
      c.body = br;
      c.child = static_cast<int>(br->children.size());
      br->children.push_back(&c);
      MarkDirty(*br);
      return;
    }
    c.follows = br;
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(c.shape.get());
    obj->setWorldTransform(MakePose(c.world.center, c.world.rotation));
    int flags = 0;
    if (c.kind == Kind::Controller) {
      if (c.group == 0) c.group = nextGroup++;
      obj->setUserIndex3(c.group);
      flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    } else if (br) {
      obj->setUserIndex3(br->group);
      flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    } else {
      obj->setUserIndex3(0);
      flags |= btCollisionObject::CF_STATIC_OBJECT;
    }
    if (c.authored.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    obj->setCollisionFlags(flags);
    obj->setActivationState(DISABLE_DEACTIVATION);
    obj->setUserPointer(&c);
    obj->setUserIndex(kColliderObject);
    obj->setUserIndex2(c.authored.layer);
    obj->setFriction(0.6f);
    world.addCollisionObject(obj.get());
    c.object = std::move(obj);
  }

  btTransform BodyPose(const BodyRec& b) const {
    const Transform& t = b.rb->transform();
    return MakePose(t.position(), t.rotation());
  }

  void BuildBody(BodyRec& b) {
    b.dirty = false;
    glm::vec3 lin = b.rb->physicsData().velocity, ang = b.rb->physicsData().angularVelocity;
    if (b.body) {
      lin = G(b.body->getLinearVelocity());
      ang = G(b.body->getAngularVelocity());
      if (b.body->isInWorld()) world.removeRigidBody(b.body.get());
      b.body.reset();
    }
    b.compound = std::make_unique<btCompoundShape>(false);
    const btTransform pose = BodyPose(b);
    const btTransform inv = pose.inverse();
    for (size_t i = 0; i < b.children.size(); ++i) {
      ColliderRec& c = *b.children[i];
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
    const float mass = b.kinematic ? 0.0f : std::max(rb.mass, 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (mass > 0) {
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
      body.setLinearVelocity(B(lin));
      body.setAngularVelocity(B(ang));
    }
    b.version = rb.transform().version();
  }

  void ApplyFields(BodyRec& b) {
    btRigidBody& body = *b.body;
    body.setGravity(b.useGravity && !b.kinematic ? B(gravity) : btVector3(0, 0, 0));
    const float lin = 1.0f - std::exp(-std::max(b.drag, 0.0f));
    const float ang = 1.0f - std::exp(-std::max(b.angularDrag, 0.0f));
    body.setDamping(lin, ang);
    const int k = b.constraints;
    body.setLinearFactor(btVector3(k & Rigidbody::FreezePositionX ? 0 : 1,
                                   k & Rigidbody::FreezePositionY ? 0 : 1,
                                   k & Rigidbody::FreezePositionZ ? 0 : 1));
    body.setAngularFactor(btVector3(k & Rigidbody::FreezeRotationX ? 0 : 1,
                                    k & Rigidbody::FreezeRotationY ? 0 : 1,
                                    k & Rigidbody::FreezeRotationZ ? 0 : 1));
  }

  // ---- sync ----------------------------------------------------------------------------------

  void ScanBodyFields(BodyRec& b) {
    Rigidbody& rb = *b.rb;
    if (rb.isKinematic != b.kinematic || rb.gameObject().layer() != b.layer) {
      MarkDirty(b);
      return;
    }
    if (rb.mass != b.mass) {
      b.mass = rb.mass;
      if (!b.kinematic) {
        const float mass = std::max(rb.mass, 1e-4f);
        btVector3 inertia(1, 1, 1);
        if (b.compound->getNumChildShapes() > 0)
          b.compound->calculateLocalInertia(mass, inertia);
        else
          inertia *= 0.1f * mass;
        b.body->setMassProps(mass, inertia);
        b.body->updateInertiaTensor();
      }
    }
    if (rb.constraints != b.constraints || rb.useGravity != b.useGravity || rb.drag != b.drag ||
        rb.angularDrag != b.angularDrag) {
      b.constraints = rb.constraints;
      b.useGravity = rb.useGravity;
      b.drag = rb.drag;
      b.angularDrag = rb.angularDrag;
      ApplyFields(b);
    }
  }

  /// Mirrors a moved transform (a teleport) and, with `fields`, changed authored fields.
  void ScanBody(BodyRec& b, bool fields = true) {
    Rigidbody& rb = *b.rb;
    if (b.dirty || !b.body) return;
    if (fields) ScanBodyFields(b);
    if (b.dirty) return;
    const uint32_t v = rb.transform().version();
    if (v != b.version) {
      b.version = v;
      const Transform& t = rb.transform();
      if (!Finite(t.position()) || !Finite(t.rotation())) {
        Log::Error("Rigidbody: the transform is not a finite pose; the body stays where it was.",
                   &rb.gameObject());
        return;
      }
      const btTransform pose = BodyPose(b);
      b.body->setWorldTransform(pose);
      if (!b.kinematic) b.body->setInterpolationWorldTransform(pose);
      world.updateSingleAabb(b.body.get());
    }
  }

  /// Mirrors a moved transform and, with `fields`, changed authored fields.
  void ScanCollider(ColliderRec& c, bool fields = true) {
    if (c.dirty) return;
    const uint32_t v = c.collider->transform().version();
    if (!fields && v == c.version) return;
    const Authored a = Read(c);
    if (a == c.authored && v == c.version) return;
    const ColliderShape ws = c.collider->shape();
    if (c.badPose || !Finite(ws)) {
      MarkDirty(c);  // rebuilt, and logged, while the pose stays broken
      return;
    }
    if (a.trigger != c.authored.trigger || a.mesh != c.authored.mesh ||
        !SameDimensions(ws, c.world) || (!c.shape && a != c.authored)) {
      MarkDirty(c);
      return;
    }
    if (a.layer != c.authored.layer && c.object) {
      world.removeCollisionObject(c.object.get());
      c.object->setUserIndex2(a.layer);
      world.addCollisionObject(c.object.get());
    }
    c.authored = a;
    c.version = v;
    c.world = ws;
    if (c.object) {
      c.object->setWorldTransform(MakePose(ws.center, ws.rotation));
      world.updateSingleAabb(c.object.get());
    } else if (c.body && c.body->body && !c.body->dirty) {
      BodyRec& b = *c.body;
      const btTransform local =
          b.body->getWorldTransform().inverse() * MakePose(ws.center, ws.rotation);
      const btTransform& old = b.compound->getChildTransform(c.child);
      if (!(local.getOrigin() - old.getOrigin()).fuzzyZero() ||
          std::fabs(std::fabs(local.getRotation().dot(old.getRotation())) - 1.0f) > 1e-6f) {
        b.compound->updateChildTransform(c.child, local, true);
        world.updateSingleAabb(b.body.get());
      }
    }
  }

  void Refilter() {
    for (auto& c : colliders) {
      if (!c->object || !c->object->getBroadphaseHandle()) continue;
      world.removeCollisionObject(c->object.get());
      world.addCollisionObject(c->object.get());
    }
    for (auto& b : bodies) {
      if (!b->body || !b->body->isInWorld()) continue;
      world.removeRigidBody(b->body.get());
      world.addRigidBody(b->body.get());
    }
  }

  void Moved(const Transform& t) {
    auto it = watched.find(&t);
    if (it == watched.end() || it->second.queued) return;
    it->second.queued = true;
    moved.push_back(&t);
  }

  void Watch(const Transform& t, ColliderRec* c, BodyRec* b) {
    auto& w = watched[&t];
    if (c) w.colliders.push_back(c);
    if (b) w.body = b;
    const_cast<Transform&>(t).AddWatcher();
  }

  void Unwatch(const Transform& t, ColliderRec* c, BodyRec* b) {
    const_cast<Transform&>(t).RemoveWatcher();
    auto it = watched.find(&t);
    if (it == watched.end()) return;
    auto& w = it->second;
    if (c)
      w.colliders.erase(std::remove(w.colliders.begin(), w.colliders.end(), c), w.colliders.end());
    if (b && w.body == b) w.body = nullptr;
    if (w.colliders.empty() && !w.body) watched.erase(it);
  }

  void Sync(bool full) {
    const bool matrixChanged = matrixVersion != LayerCollisionMatrix::version();
    // Field changes (sizes, trigger flags, layers) have no hook: every collider is scanned at
    // least once a frame and in every step, so queries see them from the next frame at the latest.
    // In between only the queued moved transforms are looked at.
    const int64_t frame = engine.time().frameCount;
    if (full || frame != scannedFrame || matrixChanged) {
      scannedFrame = frame;
      for (const Transform* t : moved)
        if (auto it = watched.find(t); it != watched.end()) it->second.queued = false;
      moved.clear();
      for (auto& b : bodies) ScanBody(*b, true);
      for (auto& c : colliders) ScanCollider(*c, true);
    } else if (!moved.empty()) {
      std::vector<const Transform*> batch;
      batch.swap(moved);
      for (const Transform* t : batch) {
        auto it = watched.find(t);
        if (it == watched.end()) continue;
        it->second.queued = false;
        if (it->second.body) ScanBody(*it->second.body, false);
        for (ColliderRec* c : it->second.colliders) ScanCollider(*c, false);
      }
    }
    if (structureDirty) {
      structureDirty = false;
      for (auto& c : colliders)
        if (c->dirty) BuildCollider(*c);
      for (auto& b : bodies)
        if (b->dirty) BuildBody(*b);
    }
    if (matrixChanged) {
      matrixVersion = LayerCollisionMatrix::version();
      Refilter();
    }
  }

  // ---- registration --------------------------------------------------------------------------

  void Add(Collider& c) {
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
      c.physicsData().world = nullptr;
      return;
    }
    r->index = colliders.size();
    c.physicsData().record = r.get();
    Watch(c.transform(), r.get(), nullptr);
    colliders.push_back(std::move(r));
    structureDirty = true;
  }

  void Remove(Collider& c) {
    ColliderRec* r = Rec(c);
    if (!r) return;
    const int64_t id = r->id;
    // Exits of the pairs it was in, delivered now while both colliders are still alive.
    std::vector<PairState> ended;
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
    std::unique_ptr<ColliderRec> owned = std::move(colliders[idx]);
    if (idx + 1 != colliders.size()) {
      colliders[idx] = std::move(colliders.back());
      colliders[idx]->index = idx;
    }
    colliders.pop_back();
    c.physicsData().world = nullptr;
    c.physicsData().record = nullptr;
    if (engine.shuttingDown()) return;  // no callbacks while the engine tears its scenes down
    for (PairState& p : ended)
      if (p.entered) DeliverPair(Phase::Exit, p.trigger, p.a.get(), p.b.get(), nullptr);
    if (delivering) {
      for (PairEvent& e : *delivering) {
        if (e.done || (e.key.first != id && e.key.second != id)) continue;
        e.done = true;
        if (e.phase == Phase::Exit)
          DeliverPair(Phase::Exit, e.trigger, e.a.get(), e.b.get(), nullptr);
      }
    }
  }

  void Add(Rigidbody& rb) {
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
    for (Collider* c : rb.GetComponentsInChildren<Collider>())
      if (ColliderRec* cr = Rec(*c)) MarkDirty(*cr);
  }

  void Remove(Rigidbody& rb) {
    BodyRec* b = Rec(rb);
    if (!b) return;
    if (b->body) {
      rb.physicsData().velocity = G(b->body->getLinearVelocity());
      rb.physicsData().angularVelocity = G(b->body->getAngularVelocity());
      if (b->body->isInWorld()) world.removeRigidBody(b->body.get());
    }
    for (ColliderRec* c : b->children) {
      c->body = nullptr;
      c->child = -1;
      MarkDirty(*c);
    }
    b->children.clear();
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

  // ---- stepping and events -------------------------------------------------------------------

  void Step(float dt) {
    Sync(true);
    for (auto& b : bodies) {
      if (!b->body || b->kinematic) continue;
      // Frozen axes hold whatever velocity was set on them.
      b->body->setLinearVelocity(b->body->getLinearVelocity() * b->body->getLinearFactor());
      b->body->setAngularVelocity(b->body->getAngularVelocity() * b->body->getAngularFactor());
    }
    if (dt > 0) world.stepSimulation(dt, 0, dt);
    for (auto& b : bodies) {
      if (!b->body || b->kinematic) continue;
      btRigidBody& body = *b->body;
      const float maxAng = std::max(b->rb->maxAngularVelocity, 0.0f);
      const btVector3 w = body.getAngularVelocity();
      if (w.length2() > maxAng * maxAng) body.setAngularVelocity(w.normalized() * maxAng);
      const btTransform& t = body.getWorldTransform();
      b->rb->transform().SetPositionAndRotation(G(t.getOrigin()), G(t.getRotation()));
      b->version = b->rb->transform().version();
    }
    Events();
  }

  glm::vec3 VelocityOf(const ColliderRec& c) const {
    BodyRec* b = c.body ? c.body : c.follows;
    if (b && b->body) return G(b->body->getLinearVelocity());
    if (c.kind == Kind::Controller)
      return static_cast<const CharacterController*>(c.collider)->velocity();
    return glm::vec3(0);
  }

  void Unpair(const PairState& p) {
    for (int64_t id : {p.ida, p.idb}) {
      Collider* c = id == p.ida ? p.a.get() : p.b.get();
      if (c)
        if (ColliderRec* r = Rec(*c)) --r->pairCount;
    }
  }

  void Events() {
    std::map<PairKey, Touch> touching;
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
      btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      const btCollisionObject* o0 = m->getBody0();
      const btCollisionObject* o1 = m->getBody1();
      for (int j = 0; j < m->getNumContacts(); ++j) {
        const btManifoldPoint& cp = m->getContactPoint(j);
        ColliderRec* r0 = RecOf(o0, cp.m_index0);
        ColliderRec* r1 = RecOf(o1, cp.m_index1);
        if (!r0 || !r1 || r0 == r1) continue;
        const bool trigger = r0->authored.trigger || r1->authored.trigger;
        // Solid contacts are reported for rigid bodies only, not for controllers on their own.
        if (!trigger && !(r0->body || r0->follows || r1->body || r1->follows)) continue;
        if (cp.getDistance() > (trigger ? kTriggerTouch : kContactTouch)) continue;
        const bool firstIs0 = r0->id < r1->id;
        const PairKey key = firstIs0 ? PairKey(r0->id, r1->id) : PairKey(r1->id, r0->id);
        Touch& t = touching[key];
        if (!t.a) {
          t.a = firstIs0 ? r0 : r1;
          t.b = firstIs0 ? r1 : r0;
          t.trigger = trigger;
          t.relativeVelocity = VelocityOf(*t.b) - VelocityOf(*t.a);
        }
        if (trigger) continue;
        // Normal on body 1 points towards body 0; seen from `a` it points from b to a.
        const glm::vec3 n = G(cp.m_normalWorldOnB) * (firstIs0 ? 1.0f : -1.0f);
        ContactPoint p;
        p.point = (G(cp.getPositionWorldOnA()) + G(cp.getPositionWorldOnB())) * 0.5f;
        p.normal = n;
        p.separation = cp.getDistance();
        p.thisCollider = t.a->collider;
        p.otherCollider = t.b->collider;
        t.contacts.push_back(p);
        t.impulse += n * cp.getAppliedImpulse();
      }
    }

    std::vector<PairEvent> events;
    for (auto& [key, p] : pairs) {
      auto it = touching.find(key);
      if (it == touching.end() || it->second.trigger != p.trigger)
        events.push_back({key, Phase::Exit, p.trigger, p.a, p.b, nullptr, false});
    }
    std::map<PairKey, PairState> next;
    for (auto& [key, t] : touching) {
      auto old = pairs.find(key);
      const bool continues = old != pairs.end() && old->second.trigger == t.trigger;
      PairState s;
      s.a = t.a->collider;
      s.b = t.b->collider;
      s.ida = key.first;
      s.idb = key.second;
      s.trigger = t.trigger;
      s.entered = continues && old->second.entered;
      next.emplace(key, s);
      events.push_back(
          {key, continues ? Phase::Stay : Phase::Enter, t.trigger, s.a, s.b, &t, false});
    }
    for (auto& [key, p] : pairs) Unpair(p);
    pairs = std::move(next);
    for (auto& [key, p] : pairs) {
      if (ColliderRec* r = p.a ? Rec(*p.a) : nullptr) ++r->pairCount;
      if (ColliderRec* r = p.b ? Rec(*p.b) : nullptr) ++r->pairCount;
    }

    delivering = &events;
    for (PairEvent& e : events) {
      if (e.done || e.phase != Phase::Exit) continue;
      e.done = true;
      DeliverPair(Phase::Exit, e.trigger, e.a.get(), e.b.get(), nullptr);
    }
    for (PairEvent& e : events) {
      if (e.done || e.phase == Phase::Exit) continue;
      e.done = true;
      auto it = pairs.find(e.key);
      if (it == pairs.end() || !e.a || !e.b) continue;
      Phase phase = e.phase;
      if (!it->second.entered) {
        it->second.entered = true;
        phase = Phase::Enter;
      }
      DeliverPair(phase, e.trigger, e.a.get(), e.b.get(), e.touch);
    }
    delivering = nullptr;
  }

  template <class F>
  static void ForReceivers(Collider& c, F&& f) {
    GameObject* objects[2] = {&c.gameObject(), nullptr};
    if (Rigidbody* rb = c.physicsData().attached.get())
      if (&rb->gameObject() != objects[0]) objects[1] = &rb->gameObject();
    for (GameObject* go : objects) {
      if (!go || !go->alive() || !go->activeInHierarchy()) continue;
      for (Behaviour* b : go->GetComponents<Behaviour>()) {
        if (!MayReceive(*b)) continue;
        try {
          f(*b);
        } catch (const std::exception& e) {
          Log::Error(
              std::string("Exception in a contact callback of ") + b->typeName() + ": " + e.what(),
              go);
        } catch (...) {
          Log::Error(std::string("Exception in a contact callback of ") + b->typeName(), go);
        }
      }
    }
  }

  static Collision MakeCollision(Collider& other, const Touch* t, bool flip) {
    Collision col;
    col.collider = &other;
    col.rigidbody = other.physicsData().attached.get();
    if (!t) return col;
    const float s = flip ? -1.0f : 1.0f;
    col.relativeVelocity = t->relativeVelocity * s;
    col.impulse = t->impulse * s;
    col.contacts.reserve(t->contacts.size());
    for (const ContactPoint& p : t->contacts) {
      ContactPoint q = p;
      if (flip) {
        q.normal = -p.normal;
        std::swap(q.thisCollider, q.otherCollider);
      }
      col.contacts.push_back(q);
    }
    return col;
  }

  /// Both sides of a pair hear about it: `a` with `b` as the other, then `b` with `a`.
  static void DeliverPair(Phase phase, bool trigger, Collider* a, Collider* b, const Touch* t) {
    if (!a || !b) return;
    Ref<Collider> ra(a), rb(b);
    for (int side = 0; side < 2; ++side) {
      Collider* self = side == 0 ? ra.get() : rb.get();
      Collider* other = side == 0 ? rb.get() : ra.get();
      if (!self || !other) {
        // A side destroyed by an earlier callback: the survivor still hears its exit.
        if (phase != Phase::Exit) return;
        self = side == 0 ? a : b;
        other = side == 0 ? b : a;
        if (!self->alive()) continue;
      }
      if (trigger) {
        ForReceivers(*self, [&](Behaviour& beh) {
          if (phase == Phase::Enter)
            beh.OnTriggerEnter(*other);
          else if (phase == Phase::Stay)
            beh.OnTriggerStay(*other);
          else
            beh.OnTriggerExit(*other);
        });
      } else {
        const Collision col = MakeCollision(*other, t, side == 1);
        ForReceivers(*self, [&](Behaviour& beh) {
          if (phase == Phase::Enter)
            beh.OnCollisionEnter(col);
          else if (phase == Phase::Stay)
            beh.OnCollisionStay(col);
          else
            beh.OnCollisionExit(col);
        });
      }
    }
  }

  // ---- queries -------------------------------------------------------------------------------

  static bool Pass(const ColliderRec& r, int mask, bool triggers) {
    if (!(mask & (1 << r.authored.layer))) return false;
    if (r.authored.trigger && !triggers) return false;
    return r.collider->alive();
  }

  static bool ObjectMayPass(const btCollisionObject* o, int mask, bool triggers) {
    if (o->getUserIndex() == kColliderObject)
      return Pass(*static_cast<const ColliderRec*>(o->getUserPointer()), mask, triggers);
    if (o->getUserIndex() == kBodyObject) {
      for (ColliderRec* c : static_cast<const BodyRec*>(o->getUserPointer())->children)
        if (Pass(*c, mask, triggers)) return true;
    }
    return false;
  }

  bool HitTriggers(QueryTriggerInteraction q, bool global) const {
    return q == QueryTriggerInteraction::Collide ||
           (q == QueryTriggerInteraction::UseGlobal && global);
  }

  struct ContactCollect : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* target = nullptr;
    const btCollisionObject* query = nullptr;
    std::vector<int> indices;  // child indices of `target` that touch
    bool any = false;
    bool needsCollision(btBroadphaseProxy*) const override { return true; }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper*, int, int i1) override {
      if (cp.getDistance() > 0) return 0;
      const bool targetIs0 = w0->getCollisionObject() == target;
      indices.push_back(targetIs0 ? i0 : i1);
      any = true;
      return 0;
    }
  };

  /// Colliders overlapping the query shape, unsorted.
  void Collect(const ColliderShape& q, int mask, bool triggers, std::vector<ColliderRec*>& out) {
    const Bounds qb = q.WorldBounds();
    struct Candidates : btBroadphaseAabbCallback {
      std::vector<const btCollisionObject*> objects;
      bool process(const btBroadphaseProxy* p) override {
        objects.push_back(static_cast<const btCollisionObject*>(p->m_clientObject));
        return true;
      }
    } cand;
    broadphase.aabbTest(B(qb.min()), B(qb.max()), cand);

    std::unique_ptr<btConvexShape> qshape;
    std::unique_ptr<btCollisionObject> qobj;
    auto bulletTest = [&](const btCollisionObject* target) {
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
          needBullet = true;
        }
      }
      if (needBullet) {
        ContactCollect cb = bulletTest(o);
        std::sort(cb.indices.begin(), cb.indices.end());
        cb.indices.erase(std::unique(cb.indices.begin(), cb.indices.end()), cb.indices.end());
        for (int idx : cb.indices) {
          ColliderRec* r = RecOf(o, idx);
          if (r && r->world.kind != ColliderShape::Kind::Sphere && Pass(*r, mask, triggers))
            out.push_back(r);
        }
      }
    }
  }

  /// Length to use for a ray of `maxDistance` from `origin`: bounded by the world's extent.
  float RayLength(const glm::vec3& origin, float maxDistance) const {
    if (std::isfinite(maxDistance)) return maxDistance;
    btVector3 mn, mx;
    broadphase.getBroadphaseAabb(mn, mx);
    float far = 0;
    for (int i = 0; i < 8; ++i) {
      glm::vec3 corner(i & 1 ? mx.x() : mn.x(), i & 2 ? mx.y() : mn.y(), i & 4 ? mx.z() : mn.z());
      far = std::max(far, Distance(origin, corner));
    }
    if (!std::isfinite(far)) far = 1e5f;
    return far + kRayPastWorld;
  }

  struct RayCollect : btCollisionWorld::RayResultCallback {
    int mask = 0;
    bool triggers = false;
    bool all = false;
    struct Hit {
      ColliderRec* rec;
      float fraction;
      glm::vec3 normal;
    };
    std::vector<Hit> hits;
    bool needsCollision(btBroadphaseProxy* p) const override {
      return ObjectMayPass(static_cast<const btCollisionObject*>(p->m_clientObject), mask,
                           triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
      const btCollisionObject* o = r.m_collisionObject;
      int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      ColliderRec* rec = RecOf(o, o->getUserIndex() == kBodyObject ? index : -1);
      if (!rec || !Pass(*rec, mask, triggers)) return m_closestHitFraction;
      glm::vec3 n = normalInWorld ? G(r.m_hitNormalLocal)
                                  : G(o->getWorldTransform().getBasis() * r.m_hitNormalLocal);
      if (all) {
        hits.push_back({rec, r.m_hitFraction, n});
        return m_closestHitFraction;
      }
      if (r.m_hitFraction < m_closestHitFraction || hits.empty()) {
        hits.assign(1, {rec, r.m_hitFraction, n});
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = o;
      }
      return r.m_hitFraction;
    }
  };

  std::vector<RaycastHit> Ray(const glm::vec3& origin, const glm::vec3& direction,
                              float maxDistance, int mask, QueryTriggerInteraction q, bool all,
                              bool global) {
    std::vector<RaycastHit> out;
    const float len2 = SqrMagnitude(direction);
    if (!(len2 > 0) || !(maxDistance > 0)) return out;
    Sync(false);
    const glm::vec3 dir = direction / std::sqrt(len2);
    const float length = RayLength(origin, maxDistance);
    const glm::vec3 to = origin + dir * length;
    RayCollect cb;
    cb.mask = mask;
    cb.triggers = HitTriggers(q, global);
    cb.all = all;
    world.rayTest(B(origin), B(to), cb);
    std::sort(cb.hits.begin(), cb.hits.end(),
              [](const RayCollect::Hit& x, const RayCollect::Hit& y) {
                return x.fraction != y.fraction ? x.fraction < y.fraction : x.rec->id < y.rec->id;
              });
    for (const auto& h : cb.hits) {
      bool seen = false;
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

  struct SweepCollect : btCollisionWorld::ConvexResultCallback {
    int mask = 0;
    bool triggers = false;
    const ColliderRec* self = nullptr;  // skipped, and its layer's collision matrix applies
    glm::vec3 direction{0};
    bool skipReceding = false;
    ColliderRec* rec = nullptr;
    glm::vec3 normal{0}, point{0};
    bool needsCollision(btBroadphaseProxy* p) const override {
      auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
      if (self && o == self->object.get()) return false;
      return ObjectMayPass(o, mask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
      const btCollisionObject* o = r.m_hitCollisionObject;
      int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      ColliderRec* hit = RecOf(o, o->getUserIndex() == kBodyObject ? index : -1);
      if (!hit || hit == self || !Pass(*hit, mask, triggers)) return m_closestHitFraction;
      if (!(r.m_hitFraction > 0)) return m_closestHitFraction;  // overlapping at the start
      glm::vec3 n = normalInWorld ? G(r.m_hitNormalLocal)
                                  : G(o->getWorldTransform().getBasis() * r.m_hitNormalLocal);
      if (skipReceding && glm::dot(n, direction) >= -1e-4f) return m_closestHitFraction;
      if (r.m_hitFraction < m_closestHitFraction || !rec) {
        m_closestHitFraction = r.m_hitFraction;
        rec = hit;
        normal = n;
        point = G(r.m_hitPointLocal);
      }
      return r.m_hitFraction;
    }
  };
};

// ---- PhysicsWorld ----------------------------------------------------------------------------

namespace {
void OnWatchedMove(Transform& t) {
  Engine* e = t.engine();
  if (PhysicsWorld* w = e ? e->GetModule<PhysicsWorld>() : nullptr) w->NoteMoved(t);
}
}  // namespace

PhysicsWorld::PhysicsWorld(Engine& engine)
    : engine_(engine), impl_(std::make_unique<Impl>(engine)) {
  Transform::SetWatchHook(&OnWatchedMove);
}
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
  impl_->world.setGravity(B(g));
  for (auto& b : impl_->bodies)
    if (b->body) impl_->ApplyFields(*b);
}

int PhysicsWorld::colliderCount() const { return static_cast<int>(impl_->colliders.size()); }
int PhysicsWorld::rigidbodyCount() const { return static_cast<int>(impl_->bodies.size()); }

int PhysicsWorld::Overlap(const ColliderShape& query, Collider** results, int capacity,
                          int layerMask, QueryTriggerInteraction q) {
  if (!results || capacity <= 0) return 0;
  impl_->Sync(false);
  std::vector<ColliderRec*> found;
  impl_->Collect(query, layerMask, impl_->HitTriggers(q, queriesHitTriggers), found);
  std::sort(found.begin(), found.end(),
            [](const ColliderRec* a, const ColliderRec* b) { return a->id < b->id; });
  const int n = std::min(capacity, static_cast<int>(found.size()));
  for (int i = 0; i < n; ++i) results[i] = found[static_cast<size_t>(i)]->collider;
  return n;
}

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
  hit.distance = cb.m_closestHitFraction * length;
  hit.point = cb.point;
  hit.normal = Normalized(cb.normal);
  return true;
}

void PhysicsWorld::Add(Collider& c) {
  c.physicsData().world = this;
  impl_->Add(c);
}
void PhysicsWorld::Remove(Collider& c) { impl_->Remove(c); }
void PhysicsWorld::Add(Rigidbody& rb) {
  rb.physicsData().world = this;
  impl_->Add(rb);
}
void PhysicsWorld::Remove(Rigidbody& rb) { impl_->Remove(rb); }

namespace {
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
  if (btRigidBody* b = BodyOf(*impl_, rb, false)) return G(b->getLinearVelocity());
  return rb.physicsData().velocity;
}

void PhysicsWorld::SetVelocity(Rigidbody& rb, const glm::vec3& v) {
  rb.physicsData().velocity = v;
  if (btRigidBody* b = BodyOf(*impl_, rb, false)) b->setLinearVelocity(B(v));
}

glm::vec3 PhysicsWorld::AngularVelocity(const Rigidbody& rb) const {
  if (btRigidBody* b = BodyOf(*impl_, rb, false)) return G(b->getAngularVelocity());
  return rb.physicsData().angularVelocity;
}

void PhysicsWorld::SetAngularVelocity(Rigidbody& rb, const glm::vec3& w) {
  glm::vec3 clamped = ClampMagnitude(w, std::max(rb.maxAngularVelocity, 0.0f));
  rb.physicsData().angularVelocity = clamped;
  if (btRigidBody* b = BodyOf(*impl_, rb, false)) b->setAngularVelocity(B(clamped));
}

void PhysicsWorld::ApplyForce(Rigidbody& rb, const glm::vec3& force, const glm::vec3* at,
                              bool impulse) {
  btRigidBody* b = BodyOf(*impl_, rb, true);
  if (!b || rb.isKinematic) return;
  const btVector3 rel = at ? B(*at) - b->getCenterOfMassPosition() : btVector3(0, 0, 0);
  if (impulse)
    b->applyImpulse(B(force), rel);
  else
    b->applyForce(B(force), rel);
}

void PhysicsWorld::ApplyTorque(Rigidbody& rb, const glm::vec3& torque, bool impulse) {
  btRigidBody* b = BodyOf(*impl_, rb, true);
  if (!b || rb.isKinematic) return;
  if (impulse)
    b->applyTorqueImpulse(B(torque));
  else
    b->applyTorque(B(torque));
}

bool PhysicsWorld::Pose(const Rigidbody& rb, glm::vec3& position, glm::quat& rotation) const {
  btRigidBody* b = BodyOf(*impl_, rb, false);
  if (!b) return false;
  position = G(b->getWorldTransform().getOrigin());
  rotation = G(b->getWorldTransform().getRotation());
  return true;
}

void PhysicsWorld::MoveKinematic(Rigidbody& rb, const glm::vec3* position,
                                 const glm::quat* rotation) {
  // The transform is the kinematic body's source of truth; the next sync carries it over.
  Transform& t = rb.transform();
  if (position && rotation)
    t.SetPositionAndRotation(*position, *rotation);
  else if (position)
    t.SetPosition(*position);
  else if (rotation)
    t.SetRotation(*rotation);
}

bool PhysicsWorld::SweepController(const CharacterController& cc, const glm::vec3& from,
                                   const glm::vec3& direction, float distance, SweepHit& hit) {
  ColliderRec* self = Impl::Rec(cc);
  if (!self || !(distance > 0)) return false;
  const ColliderShape s = self->world;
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

glm::vec3 PhysicsWorld::Depenetrate(const CharacterController& cc, const glm::vec3& center) {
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
      if (d < -depth) {
        depth = -d;
        push = G(cp.m_normalWorldOnB) * (probeIs0 ? 1.0f : -1.0f);
      }
      return 0;
    }
  };
  glm::vec3 c = center;
  for (int i = 0; i < 4; ++i) {
    probe.setWorldTransform(MakePose(c, glm::quat(1, 0, 0, 0)));
    Deepest cb;
    cb.probe = &probe;
    cb.self = self;
    cb.mask = LayerCollisionMatrix::CollisionMask(self->authored.layer);
    impl_->world.contactTest(&probe, cb);
    if (cb.depth <= 1e-4f) break;
    c += cb.push * (cb.depth + 1e-3f);
  }
  return c;
}

void PhysicsWorld::PlaceController(CharacterController& cc) {
  ColliderRec* r = Impl::Rec(cc);
  if (!r || r->dirty || !r->object) return;
  r->world = cc.shape();
  r->version = cc.transform().version();
  r->object->setWorldTransform(MakePose(r->world.center, r->world.rotation));
  impl_->world.updateSingleAabb(r->object.get());
}

void PhysicsWorld::NoteMoved(const Transform& t) { impl_->Moved(t); }

}  // namespace eng

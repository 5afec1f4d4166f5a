#pragma once
// The physics world's state, shared by the files that make up the world, one concept each:
// physics_world.cpp (the module, its records and the pair filter), physics_world_bodies.cpp
// (building colliders and rigid bodies in Bullet, and the rigid-body calls),
// physics_world_sync.cpp (mirroring moved transforms and changed fields),
// physics_world_contacts.cpp (the step and contact events), physics_world_queries.cpp
// (overlaps, rays and casts) and physics_world_controller.cpp (character controller sweeps).
// Bullet appears only here and in those files.
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace eng {
namespace bullet {

/// Converters between the engine's vectors and Bullet's.
inline btVector3 ToBullet(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
inline glm::vec3 ToGlm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBullet(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline glm::quat ToGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform MakePose(const glm::vec3& p, const glm::quat& q) {
  return btTransform(ToBullet(q), ToBullet(p));
}

inline constexpr int kColliderObject = 1;
inline constexpr int kBodyObject = 2;
/// Trigger pairs count while their shapes overlap or touch; solid pairs while within this gap.
inline constexpr float kTriggerTouch = 0.0f;
inline constexpr float kContactTouch = 0.01f;
inline constexpr float kMinExtent = 1e-4f;
inline constexpr float kDefaultMargin = 0.04f;
/// Length used for rays and casts of unlimited distance beyond the world's extent.
inline constexpr float kRayPastWorld = 1.0f;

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

inline bool Near(float a, float b) {
  return std::fabs(a - b) <= 1e-6f * std::max(1.0f, std::fabs(a));
}
inline bool Near(const glm::vec3& a, const glm::vec3& b) {
  return Near(a.x, b.x) && Near(a.y, b.y) && Near(a.z, b.z);
}

inline bool SameDimensions(const ColliderShape& a, const ColliderShape& b) {
  return Near(a.halfExtents, b.halfExtents) && Near(a.radius, b.radius) &&
         Near(a.halfSegment, b.halfSegment) && Near(a.scale, b.scale) && a.axis == b.axis;
}

/// A convex Bullet shape for a primitive (boxes, spheres, capsules); null for meshes.
std::unique_ptr<btConvexShape> MakeConvex(const ColliderShape& s);

inline bool Finite(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline bool Finite(const glm::quat& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
/// Bullet's trees do not survive NaN or infinite boxes: such poses are refused.
inline bool Finite(const ColliderShape& s) {
  return Finite(s.center) && Finite(s.rotation) && Finite(s.halfExtents) &&
         std::isfinite(s.radius) && std::isfinite(s.halfSegment) && Finite(s.scale);
}

inline bool IsPrimitive(ColliderShape::Kind k) { return k != ColliderShape::Kind::Mesh; }

inline bool MayReceive(const Behaviour& b) { return b.alive(); }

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

}  // namespace bullet

struct PhysicsWorld::Impl : public btOverlapFilterCallback {
  explicit Impl(Engine& e);
  ~Impl() override;

  Engine& engine;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  glm::vec3 gravity{0, -9.81f, 0};

  std::vector<std::unique_ptr<bullet::ColliderRec>> colliders;
  std::vector<std::unique_ptr<bullet::BodyRec>> bodies;
  bool structureDirty = false;
  /// Transforms of registered colliders and bodies; the watch hook queues the moved ones.
  struct WatchEntry {
    std::vector<bullet::ColliderRec*> colliders;
    bullet::BodyRec* body = nullptr;
    bool queued = false;
  };
  std::unordered_map<const Transform*, WatchEntry> watched;
  std::vector<const Transform*> moved;
  std::vector<const Transform*> movedBatch;  ///< The queue being scanned (its room kept).
  bool scanningMoved = false;
  int64_t scannedFrame = -1;
  unsigned matrixVersion = LayerCollisionMatrix::version();
  int nextGroup = 1;

  std::map<bullet::PairKey, bullet::PairState> pairs;
  std::vector<bullet::PairEvent>* delivering = nullptr;

  /// What one step's events are gathered in. The world keeps one that every step reuses (the
  /// touches keep their contact lists, the lists their room); a step run from inside a callback
  /// gathers into one of its own.
  struct EventScratch {
    std::vector<bullet::Touch> touches;  ///< The first `touchCount` are this step's.
    size_t touchCount = 0;
    /// This step's touches by pair, in pair order.
    std::vector<std::pair<bullet::PairKey, size_t>> byPair;
    std::vector<bullet::PairEvent> events;
  };
  EventScratch eventScratch;
  bool gathering = false;
  /// The behaviours a contact callback goes to, one list per nesting depth (a callback that
  /// removes a collider delivers its exits from inside).
  std::vector<std::vector<Behaviour*>> receivers;
  size_t receiverDepth = 0;
  /// The collision handed to the callbacks of the outermost delivery, its contacts' room kept.
  Collision collisionScratch;
  size_t deliveryDepth = 0;

  // ---- pair filter -------------------------------------------------------------------------

  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;

  // ---- records -------------------------------------------------------------------------------

  static bullet::ColliderRec* Rec(const Collider& c);
  static bullet::BodyRec* Rec(const Rigidbody& rb);

  /// The collider behind a Bullet object and a child index (compounds); null when unknown.
  static bullet::ColliderRec* RecOf(const btCollisionObject* o, int index);

  static bullet::Authored Read(const bullet::ColliderRec& r);

  void MarkDirty(bullet::ColliderRec& c);
  void MarkDirty(bullet::BodyRec& b);

  void Detach(bullet::ColliderRec& c);

  bool BuildShape(bullet::ColliderRec& c);

  /// (Re)creates a collider's mirror: a child of its rigid body, or an object of its own.
  void BuildCollider(bullet::ColliderRec& c);

  btTransform BodyPose(const bullet::BodyRec& b) const;

  void BuildBody(bullet::BodyRec& b);

  void ApplyFields(bullet::BodyRec& b);

  // ---- sync ----------------------------------------------------------------------------------

  void ScanBodyFields(bullet::BodyRec& b);

  /// Mirrors a moved transform (a teleport) and, with `fields`, changed authored fields.
  void ScanBody(bullet::BodyRec& b, bool fields = true);

  /// Mirrors a moved transform and, with `fields`, changed authored fields.
  void ScanCollider(bullet::ColliderRec& c, bool fields = true);

  void Refilter();

  void Moved(const Transform& t);

  void Watch(const Transform& t, bullet::ColliderRec* c, bullet::BodyRec* b);

  void Unwatch(const Transform& t, bullet::ColliderRec* c, bullet::BodyRec* b);

  void Sync(bool full);

  // ---- registration --------------------------------------------------------------------------

  void Add(Collider& c);

  void Remove(Collider& c);

  void Add(Rigidbody& rb);

  void Remove(Rigidbody& rb);

  // ---- stepping and events -------------------------------------------------------------------

  void Step(float dt);

  glm::vec3 VelocityOf(const bullet::ColliderRec& c) const;

  void Unpair(const bullet::PairState& p);

  void Events();

  /// Gathers this step's touching pairs into `s`, in pair order.
  void GatherTouches(EventScratch& s);

  template <class F>
  void ForReceivers(Collider& c, F&& f);

  static void MakeCollision(Collider& other, const bullet::Touch* t, bool flip, Collision& col);

  /// Both sides of a pair hear about it: `a` with `b` as the other, then `b` with `a`.
  void DeliverPair(bullet::Phase phase, bool trigger, Collider* a, Collider* b,
                          const bullet::Touch* t);

  // ---- queries -------------------------------------------------------------------------------

  static bool Pass(const bullet::ColliderRec& r, int mask, bool triggers);

  static bool ObjectMayPass(const btCollisionObject* o, int mask, bool triggers);

  bool HitTriggers(QueryTriggerInteraction q, bool global) const;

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
  void Collect(const ColliderShape& q, int mask, bool triggers,
               std::vector<bullet::ColliderRec*>& out);
  /// Reused by Collect and Overlap, so a steady stream of overlap queries allocates nothing
  /// (queries never nest: they call no game code).
  std::vector<const btCollisionObject*> candidateScratch;
  std::vector<bullet::ColliderRec*> overlapScratch;

  /// Length to use for a ray of `maxDistance` from `origin`: bounded by the world's extent.
  float RayLength(const glm::vec3& origin, float maxDistance) const;

  struct RayCollect : btCollisionWorld::RayResultCallback {
    int mask = 0;
    bool triggers = false;
    bool all = false;
    struct Hit {
      bullet::ColliderRec* rec;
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
      bullet::ColliderRec* rec = RecOf(o, o->getUserIndex() == bullet::kBodyObject ? index : -1);
      if (!rec || !Pass(*rec, mask, triggers)) return m_closestHitFraction;
      glm::vec3 n = normalInWorld
                        ? bullet::ToGlm(r.m_hitNormalLocal)
                        : bullet::ToGlm(o->getWorldTransform().getBasis() * r.m_hitNormalLocal);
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
                              bool global);

  struct SweepCollect : btCollisionWorld::ConvexResultCallback {
    int mask = 0;
    bool triggers = false;
    const bullet::ColliderRec* self = nullptr;  // skipped, and its layer's collision matrix applies
    glm::vec3 direction{0};
    bool skipReceding = false;
    bullet::ColliderRec* rec = nullptr;
    glm::vec3 normal{0}, point{0};
    bool needsCollision(btBroadphaseProxy* p) const override {
      auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
      if (self && o == self->object.get()) return false;
      return ObjectMayPass(o, mask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
      const btCollisionObject* o = r.m_hitCollisionObject;
      int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      bullet::ColliderRec* hit = RecOf(o, o->getUserIndex() == bullet::kBodyObject ? index : -1);
      if (!hit || hit == self || !Pass(*hit, mask, triggers)) return m_closestHitFraction;
      if (!(r.m_hitFraction > 0)) return m_closestHitFraction;  // overlapping at the start
      glm::vec3 n = normalInWorld
                        ? bullet::ToGlm(r.m_hitNormalLocal)
                        : bullet::ToGlm(o->getWorldTransform().getBasis() * r.m_hitNormalLocal);
      if (skipReceding && glm::dot(n, direction) >= -1e-4f) return m_closestHitFraction;
      if (r.m_hitFraction < m_closestHitFraction || !rec) {
        m_closestHitFraction = r.m_hitFraction;
        rec = hit;
        normal = n;
        point = bullet::ToGlm(r.m_hitPointLocal);
      }
      return r.m_hitFraction;
    }
  };
};

}  // namespace eng

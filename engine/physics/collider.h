#pragma once
// Colliders: the shapes an object occupies for queries, contacts and rigid bodies. A collider
// joins its engine's physics world while it is enabled on an active object, and follows its
// transform. Its layer is its object's layer.
#include <memory>

#include "engine/content/fields_fwd.h"
#include "engine/core/bounds.h"
#include "engine/core/game_object.h"
#include "engine/physics/triangle_mesh.h"

namespace eng {

class PhysicsWorld;
class Rigidbody;
/// A collider's shape placed in the world (scale applied): what queries and the simulation use.
struct ColliderShape {
  enum class Kind { Box, Sphere, Capsule, Mesh };
  Kind kind = Kind::Box;
  glm::vec3 center{0};             ///< World centre.
  glm::quat rotation{1, 0, 0, 0};  ///< World rotation.
  glm::vec3 halfExtents{0};        ///< Box.
  float radius = 0;                ///< Sphere and capsule.
  float halfSegment = 0;           ///< Capsule: half the distance between its two cap centres.
  int axis = 1;                    ///< Capsule: local axis, 0 x, 1 y, 2 z.
  glm::vec3 scale{1};              ///< Mesh: world scale of its vertices.
  const TriangleMesh* mesh = nullptr;

  /// Capsule: the world direction of its axis.
  glm::vec3 AxisDirection() const;
  /// The point itself when inside (meshes: always the surface point), else the nearest surface
  /// point.
  glm::vec3 ClosestPoint(const glm::vec3& p) const;
  Bounds WorldBounds() const;
};

class Collider : public Behaviour {
 public:
  glm::vec3 center{0};     ///< Offset of the shape from the object's origin, local units (0).
  bool isTrigger = false;  ///< Reports overlaps as trigger events and blocks nothing (false).

  /// The shape in world space, from the transform and the authored fields.
  virtual ColliderShape shape() const = 0;
  /// The rigid body this collider moves with (the nearest one on its object or above), if any.
  Rigidbody* attachedRigidbody() const;
  /// World axis-aligned box around the shape.
  Bounds bounds() const { return shape().WorldBounds(); }
  /// The nearest point of the collider to `point`; the point itself when it lies inside.
  glm::vec3 ClosestPoint(const glm::vec3& point) const { return shape().ClosestPoint(point); }
  glm::vec3 ClosestPointOnBounds(const glm::vec3& point) const {
    return bounds().ClosestPoint(point);
  }

  static void Describe(Fields<Collider>& f);
  void OnEnable() override;
  void OnDisable() override;
  const char* typeName() const override { return "Collider"; }

  /// Physics world bookkeeping (not for game code).
  struct PhysicsData {
    PhysicsWorld* world = nullptr;
    void* record = nullptr;
    Ref<Rigidbody> attached;
  };
  PhysicsData& physicsData() { return physics_; }
  const PhysicsData& physicsData() const { return physics_; }

 private:
  PhysicsData physics_;
};

class BoxCollider : public Collider {
 public:
  glm::vec3 size{1};  ///< Edge lengths of the box, local units (1, 1, 1).
  ColliderShape shape() const override;
  const char* typeName() const override { return "BoxCollider"; }
  static void Describe(Fields<BoxCollider>& f);
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;  ///< Local units; the largest scale axis scales it (0.5).
  ColliderShape shape() const override;
  const char* typeName() const override { return "SphereCollider"; }
  static void Describe(Fields<SphereCollider>& f);
};

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;  ///< Local units (0.5).
  float height = 2;     ///< Total length along the axis, caps included, local units (2).
  int direction = 1;    ///< Axis of the capsule: 0 x, 1 y, 2 z (1).
  ColliderShape shape() const override;
  const char* typeName() const override { return "CapsuleCollider"; }
  static void Describe(Fields<CapsuleCollider>& f);
};

/// A static triangle mesh. It never moves with a rigid body: under one it stays a fixed shape
/// that follows its own transform.
class MeshCollider : public Collider {
 public:
  std::shared_ptr<TriangleMesh> sharedMesh;  ///< The triangles, local space (none).
  ColliderShape shape() const override;
  const char* typeName() const override { return "MeshCollider"; }
  static void Describe(Fields<MeshCollider>& f);
};

}  // namespace eng

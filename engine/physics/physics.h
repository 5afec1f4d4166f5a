#pragma once
// Queries against the current engine's physics world (created on first use), and the records
// that queries and contact events hand out.
//
// Overlap queries write into the caller's buffer and return how many they wrote; colliders that
// do not fit are not seen. Results come in collider creation order, so a full buffer always keeps
// the same (oldest) colliders. Queries see the colliders where their transforms are now.
#include <span>
#include <vector>

#include "engine/content/layer_mask.h"
#include "engine/core/math.h"
#include "engine/physics/layer_collision_matrix.h"

namespace eng {

class Collider;
class Rigidbody;
class Transform;
class GameObject;

/// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

struct RaycastHit {
  Collider* collider = nullptr;
  glm::vec3 point{0};   ///< World point of impact.
  glm::vec3 normal{0};  ///< Surface normal at the point.
  float distance = 0;   ///< From the ray origin (for casts: how far the shape travelled).
  Rigidbody* rigidbody() const;
  Transform* transform() const;
};

struct ContactPoint {
  glm::vec3 point{0};
  glm::vec3 normal{0};   ///< Points from the other collider towards this one.
  float separation = 0;  ///< Negative when penetrating.
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

/// What an OnCollision callback learns about the other side of a contact.
struct Collision {
  Collider* collider = nullptr;    ///< The other collider.
  Rigidbody* rigidbody = nullptr;  ///< Its rigid body, if any.
  glm::vec3 relativeVelocity{0};   ///< Other's velocity minus this one's.
  glm::vec3 impulse{0};            ///< Total impulse the contact applied this step.
  std::vector<ContactPoint> contacts;
  /// The other rigid body's object, else the other collider's.
  GameObject* gameObject() const;
  Transform* transform() const;
  int contactCount() const { return static_cast<int>(contacts.size()); }
};

class Physics {
 public:
  /// Layer 2 is the layer rays and shape queries skip unless asked for it.
  static constexpr int kIgnoreRaycastLayer = 2;
  static constexpr LayerMask kDefaultRaycastLayers{~(1u << kIgnoreRaycastLayer)};
  static constexpr LayerMask kAllLayers{0xffffffffu};

  // Rays. `direction` need not be unit length; a zero direction hits nothing.
  static bool Raycast(const glm::vec3& origin, const glm::vec3& direction,
                      float maxDistance = kInfinity, LayerMask layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                      float maxDistance = kInfinity, LayerMask layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  /// Every collider the ray crosses (one hit each), nearest first.
  static std::vector<RaycastHit> RaycastAll(
      const glm::vec3& origin, const glm::vec3& direction, float maxDistance = kInfinity,
      LayerMask layerMask = kDefaultRaycastLayers,
      QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  /// As RaycastAll into the buffer, nearest first; hits beyond its size are dropped.
  static int RaycastNonAlloc(const glm::vec3& origin, const glm::vec3& direction,
                             std::span<RaycastHit> results, float maxDistance = kInfinity,
                             LayerMask layerMask = kDefaultRaycastLayers,
                             QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  /// Sweeps a sphere; colliders it overlaps at the start are not reported.
  static bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                         RaycastHit& hit, float maxDistance = kInfinity,
                         LayerMask layerMask = kDefaultRaycastLayers,
                         QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);

  // Overlaps into a buffer; the count written is returned.
  static int OverlapSphere(const glm::vec3& center, float radius, Collider** results, int capacity,
                           LayerMask layerMask = kAllLayers,
                           QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  static int OverlapSphere(const glm::vec3& center, float radius, std::span<Collider*> results,
                           LayerMask layerMask = kAllLayers,
                           QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal) {
    return OverlapSphere(center, radius, results.data(), static_cast<int>(results.size()),
                         layerMask, q);
  }
  /// Box of the given half extents, rotated.
  static int OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents, Collider** results,
                        int capacity, const glm::quat& orientation = glm::quat(1, 0, 0, 0),
                        LayerMask layerMask = kAllLayers,
                        QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  static int OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                        std::span<Collider*> results,
                        const glm::quat& orientation = glm::quat(1, 0, 0, 0),
                        LayerMask layerMask = kAllLayers,
                        QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal) {
    return OverlapBox(center, halfExtents, results.data(), static_cast<int>(results.size()),
                      orientation, layerMask, q);
  }
  /// Capsule between the centres of its two caps.
  static int OverlapCapsule(const glm::vec3& point0, const glm::vec3& point1, float radius,
                            Collider** results, int capacity, LayerMask layerMask = kAllLayers,
                            QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  static int OverlapCapsule(const glm::vec3& point0, const glm::vec3& point1, float radius,
                            std::span<Collider*> results, LayerMask layerMask = kAllLayers,
                            QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal) {
    return OverlapCapsule(point0, point1, radius, results.data(), static_cast<int>(results.size()),
                          layerMask, q);
  }

  // Allocating forms: every overlapping collider.
  static std::vector<Collider*> OverlapSphere(
      const glm::vec3& center, float radius, LayerMask layerMask = kAllLayers,
      QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  static std::vector<Collider*> OverlapBox(
      const glm::vec3& center, const glm::vec3& halfExtents,
      const glm::quat& orientation = glm::quat(1, 0, 0, 0), LayerMask layerMask = kAllLayers,
      QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  static std::vector<Collider*> OverlapCapsule(
      const glm::vec3& point0, const glm::vec3& point1, float radius,
      LayerMask layerMask = kAllLayers,
      QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);

  static bool CheckSphere(const glm::vec3& center, float radius,
                          LayerMask layerMask = kDefaultRaycastLayers,
                          QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  static bool CheckBox(const glm::vec3& center, const glm::vec3& halfExtents,
                       const glm::quat& orientation = glm::quat(1, 0, 0, 0),
                       LayerMask layerMask = kDefaultRaycastLayers,
                       QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);

  // Settings.
  /// Whether queries report triggers under QueryTriggerInteraction::UseGlobal (true).
  static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool hit);
  static glm::vec3 gravity();
  static void SetGravity(const glm::vec3& g);
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true) {
    LayerCollisionMatrix::IgnoreLayerCollision(layer1, layer2, ignore);
  }
  static bool GetIgnoreLayerCollision(int layer1, int layer2) {
    return LayerCollisionMatrix::GetIgnoreLayerCollision(layer1, layer2);
  }
  /// Brings the world up to date with moved transforms and changed collider fields now.
  static void SyncTransforms();
};

}  // namespace eng

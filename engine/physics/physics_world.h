#pragma once
// The physics world of one engine: Bullet behind our colliders, rigid bodies and character
// controllers. It is an engine module stepped after FixedUpdate in every fixed step:
//   1. sync: colliders and bodies whose transforms or fields changed are updated in the world;
//   2. simulate one fixed step; dynamic bodies write their pose back to their transforms;
//   3. contact events from the touching pairs, once per step, in pair order (older collider
//      first): exits, then enters and stays. Trigger pairs raise OnTrigger*, solid pairs
//      OnCollision*, on the behaviours of each collider's object and of its rigid body's object.
// A pair raises events only when one side moves (a rigid body or a character controller), and
// only when the layer matrix lets its layers collide. When a collider is disabled, its object
// deactivated or destroyed, the exits of its pairs are delivered at once, from inside that call.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/physics.h"

namespace eng {

class Collider;
struct ColliderShape;
class Transform;
class CharacterController;
class Rigidbody;

class PhysicsWorld : public EngineModule {
 public:
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// The engine's world, added to it as a module on first use.
  static PhysicsWorld& Of(Engine& engine);
  /// The current engine's world (created on first use); null without an engine.
  static PhysicsWorld* Get();

  void FixedStep() override;
  /// One simulation step of `dt` seconds with its events (FixedStep uses the fixed delta).
  void Step(float dt);
  /// Brings the world up to date with moved transforms and changed fields.
  void SyncTransforms();

  glm::vec3 gravity() const;
  void SetGravity(const glm::vec3& g);
  bool queriesHitTriggers = true;  ///< Trigger colliders answer UseGlobal queries (true).

  int colliderCount() const;
  int rigidbodyCount() const;

  // Queries (Physics forwards here).
  int Overlap(const ColliderShape& query, Collider** results, int capacity, int layerMask,
              QueryTriggerInteraction q);
  std::vector<Collider*> OverlapAll(const ColliderShape& query, int layerMask,
                                    QueryTriggerInteraction q);
  bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit* hit,
               float maxDistance, int layerMask, QueryTriggerInteraction q);
  /// Every hit, nearest first, at most one per collider.
  std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                     float maxDistance, int layerMask, QueryTriggerInteraction q);
  bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                  RaycastHit& hit, float maxDistance, int layerMask, QueryTriggerInteraction q);

  // Component bookkeeping (called by the components).
  void Add(Collider& c);
  void Remove(Collider& c);
  void Add(Rigidbody& rb);
  void Remove(Rigidbody& rb);

  // Rigid body state (called by Rigidbody).
  glm::vec3 Velocity(const Rigidbody& rb) const;
  void SetVelocity(Rigidbody& rb, const glm::vec3& v);
  glm::vec3 AngularVelocity(const Rigidbody& rb) const;
  void SetAngularVelocity(Rigidbody& rb, const glm::vec3& w);
  void ApplyForce(Rigidbody& rb, const glm::vec3& force, const glm::vec3* atPosition, bool impulse);
  void ApplyTorque(Rigidbody& rb, const glm::vec3& torque, bool impulse);
  bool Pose(const Rigidbody& rb, glm::vec3& position, glm::quat& rotation) const;
  void MoveKinematic(Rigidbody& rb, const glm::vec3* position, const glm::quat* rotation);

  // Character controller support (called by CharacterController).
  struct SweepHit {
    float distance = 0;
    glm::vec3 point{0};
    glm::vec3 normal{0};  ///< Of the surface hit, pointing towards the mover.
    Collider* collider = nullptr;
  };
  /// Sweeps the controller's capsule, centred at `from`, along unit `direction`. Surfaces the
  /// capsule moves away from or along are passed through.
  bool SweepController(const CharacterController& cc, const glm::vec3& from,
                       const glm::vec3& direction, float distance, SweepHit& hit);
  /// A capsule centre near `center` where the controller overlaps no solid collider. An overlap
  /// is left `gap` clear, because a sweep that starts closer to a surface does not see it.
  glm::vec3 Depenetrate(const CharacterController& cc, const glm::vec3& center, float gap);
  /// Catches up with moved transforms before a query (cheap when nothing moved).
  void SyncForQuery();
  /// Puts the controller's capsule where its transform now is.
  void PlaceController(CharacterController& cc);
  /// A watched transform moved (called by the transform watch hook).
  void NoteMoved(const Transform& t);

  struct Impl;

 private:
  Engine& engine_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng

#pragma once
// A simulated body. Its solid colliders (on its object and on descendants without a nearer
// rigid body) move with it; the fixed step writes its pose back to the transform. A kinematic
// body follows its transform instead and pushes dynamic bodies out of its way.
#include "engine/content/fields_fwd.h"
#include "engine/core/game_object.h"

namespace eng {

class PhysicsWorld;
class Rigidbody : public Behaviour {
 public:
  enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };
  /// Bits of `constraints`.
  enum Constraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
  };

  float mass = 1;                ///< Kilograms (1).
  float drag = 0;                ///< Linear damping per second (0).
  float angularDrag = 0.05f;     ///< Angular damping per second (0.05).
  bool useGravity = true;        ///< Falls with the world's gravity (true).
  bool isKinematic = false;      ///< Moved by its transform, not by forces (false).
  int constraints = None;        ///< Frozen world axes, bits of Constraints (none).
  float maxAngularVelocity = 7;  ///< Radians per second (7).

  /// Units per second.
  glm::vec3 velocity() const;
  void SetVelocity(const glm::vec3& v);
  /// Radians per second, world axes.
  glm::vec3 angularVelocity() const;
  void SetAngularVelocity(const glm::vec3& w);

  void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const glm::vec3& force, const glm::vec3& position,
                          ForceMode mode = ForceMode::Force);

  /// The body's pose in the simulation (its transform's after the step).
  glm::vec3 position() const;
  glm::quat rotation() const;
  /// Kinematic bodies: the pose to reach by the next step.
  void MovePosition(const glm::vec3& p);
  void MoveRotation(const glm::quat& q);

  void OnEnable() override;
  void OnDisable() override;
  const char* typeName() const override { return "Rigidbody"; }
  static void Describe(Fields<Rigidbody>& f);

  /// Physics world bookkeeping (not for game code).
  struct PhysicsData {
    PhysicsWorld* world = nullptr;
    void* record = nullptr;
    glm::vec3 velocity{0};  ///< Kept while no simulated body exists.
    glm::vec3 angularVelocity{0};
  };
  PhysicsData& physicsData() { return physics_; }
  const PhysicsData& physicsData() const { return physics_; }

 private:
  PhysicsData physics_;
};

}  // namespace eng

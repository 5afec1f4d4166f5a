#pragma once
// Facing: turning a unit's model towards the direction it moves in, and briefly towards the
// target of each attack. Each measures speed by finite difference over the scaled frame time
// (a frame in which no time passes measures nothing), and damps the model's forward with
// SmoothDamp while it is more than 3 degrees off.
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {
class NavAgent;
class Transform;
}  // namespace eng

namespace vostamar {

class AutoAttack;
class PathfindMovement;

namespace facing {
/// The horizontal direction from `from` to `to`, normalised; zero when its length is 0.00001 or
/// less.
glm::vec3 FlatDirection(const glm::vec3& from, const glm::vec3& to);
/// The degrees between two directions; 0 when either has no length.
float AngleBetween(const glm::vec3& a, const glm::vec3& b);
/// Damps `t`'s forward towards `desired`; a damped forward shorter than 0.001 is not set (a turn
/// through 180 degrees passes near zero; straight behind, it aims 2 degrees to the side so that
/// it gets round). Answers the forward set, or zero when none was.
glm::vec3 DampForward(eng::Transform& t, const glm::vec3& desired, glm::vec3& velocity,
                      float smoothTime);
/// The degrees at or under which a model counts as facing its desired direction.
inline constexpr float kHoldDegrees = 3;
}  // namespace facing

/// A unit's model follows its motion above a speed, and each attack's target until it faces it.
class RotateForwardToRVOVelocity : public eng::Behaviour {
 public:
  eng::Ref<eng::Transform> transformToRotate;
  eng::Ref<eng::Transform>
      transformToRotateArach;         ///< An alternative model given the same forward.
  eng::Ref<PathfindMovement> target;  ///< The unit's path-finding movement.
  eng::Ref<AutoAttack> attack;        ///< Optional.
  float regularSmoothTime = 0.1f;
  float attackSmoothTime = 0.05f;
  glm::vec3 desiredForward{0, 0, 1};
  glm::vec3 angularVelocityRef{0};
  float minSqVelocity = 1.5f;
  bool attackOverride = false;
  glm::vec3 lastPosition{0};

  /// True while the last measured squared speed exceeded `minSqVelocity`.
  bool IsMoving() const { return isMoving_; }
  void OnAttack();
  /// Leaves the current attack, if any, and follows `newAttack` when set.
  void ReInitWithAttack(AutoAttack* newAttack);

  static void Describe(eng::Fields<RotateForwardToRVOVelocity>& f);
  void Start() override;
  void OnEnable() override;
  void LateUpdate() override;
  const char* typeName() const override { return "RotateForwardToRVOVelocity"; }

 private:
  eng::Connection onAttack_;
  bool isMoving_ = false;
};

/// The same, measured from a local-avoidance agent's object; attacks may be ignored.
class RotateForwardToRVOVelocityRVO : public eng::Behaviour {
 public:
  eng::Ref<eng::Transform> transformToRotate;
  eng::Ref<eng::NavAgent> target;
  eng::Ref<AutoAttack> attack;
  float regularSmoothTime = 0.1f;
  float attackSmoothTime = 0.05f;
  bool ignoreAttack = false;
  glm::vec3 desiredForward{0, 0, 1};
  glm::vec3 angularVelocityRef{0};
  float minSqVelocity = 1.5f;
  bool attackOverride = false;
  glm::vec3 lastPosition{0};

  void OnAttack();
  static void Describe(eng::Fields<RotateForwardToRVOVelocityRVO>& f);
  void Start() override;
  void OnEnable() override;
  void LateUpdate() override;
  const char* typeName() const override { return "RotateForwardToRVOVelocityRVO"; }

 private:
  eng::Connection onAttack_;
};

/// A tower's model turns to each target and, once there, back to where it first faced.
class RotateForwardToAttackDirection : public eng::Behaviour {
 public:
  eng::Ref<eng::Transform> transformToRotate;
  eng::Ref<AutoAttack> attack;
  float attackSmoothTime = 0.05f;
  float regularSmoothTime = 0.25f;
  glm::vec3 desiredForward{0, 0, 1};
  glm::vec3 angularVelocityRef{0};
  float minSqVelocity = 1.5f;  ///< Not read.
  bool attackOverride = false;
  glm::vec3 originalForward{0, 0, 1};

  void OnAttack();
  static void Describe(eng::Fields<RotateForwardToAttackDirection>& f);
  void Start() override;
  void LateUpdate() override;
  const char* typeName() const override { return "RotateForwardToAttackDirection"; }

 private:
  eng::Connection onAttack_;
};

/// A barrel that turns to each target and stays pointed there.
class QuickslingBarrelRotator : public eng::Behaviour {
 public:
  eng::Ref<eng::Transform> transformToRotate;
  eng::Ref<AutoAttack> attack;
  float attackSmoothTime = 0.05f;
  glm::vec3 desiredForward{0, 0, 1};
  glm::vec3 angularVelocityRef{0};
  float minSqVelocity = 1.5f;  ///< Not read.

  void OnAttack();
  static void Describe(eng::Fields<QuickslingBarrelRotator>& f);
  void Start() override;
  void LateUpdate() override;
  const char* typeName() const override { return "QuickslingBarrelRotator"; }

 private:
  eng::Connection onAttack_;
};

}  // namespace vostamar

#pragma once
// Turns the hero's body model towards what its basic attack strikes, holds the turn for
// `lookBackTime`, then turns it back to its parent, which carries the facing of the hero's
// movement. Turns go at most `maxRotationDelta` degrees a second. A new attack during the hold or
// the return restarts the hold towards the new target; a target standing at the model turns
// nothing.
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {
class Transform;
}

namespace vostamar {

class ManualAttack;

class PlayerAttackTargetFacer : public eng::Behaviour {
 public:
  eng::Ref<eng::Transform> targetTransform;  ///< The model that turns (under the moving facing).
  eng::Ref<ManualAttack> attack;             ///< The attack followed (set by the weapon equipper).
  float maxRotationDelta = 360;              ///< Degrees a second (360).
  /// Seconds the model keeps facing the target (0.4); a weapon whose cooldown is not above the
  /// authored value holds for its cooldown + 0.05 s, so repeated attacks keep facing.
  float lookBackTime = 0.4f;
  glm::vec3 desiredForwardVector{0};
  glm::quat desiredRotation{1, 0, 0, 0};
  float lookClock = -1;  ///< Counts the hold down; below 0 when not looking (internal).
  bool shouldReset = false;

  /// Follows `attack`'s uses; a second call replaces the first attack (one connection only).
  void AssignAttack(ManualAttack* attack);
  /// The attack listener.
  void UpdateTarget();

  static void Describe(eng::Fields<PlayerAttackTargetFacer>& f);
  void LateUpdate() override;
  const char* typeName() const override { return "PlayerAttackTargetFacer"; }

 private:
  eng::Connection onAttack_;
  float authoredLookBackTime_ = -1;  ///< The authored hold, taken at the first assignment.
};

}  // namespace vostamar

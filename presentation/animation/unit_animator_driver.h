#pragma once
// Drives a unit's model animator: "Moving" follows the facer's measured motion every frame, each
// shot of the unit's attack sets the trigger "Attack", and "Offset" (where in their cycles the
// unit's walk and idle begin) is a random fraction, so a squad does not step in lockstep.
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace eng {
class Animator;
}

namespace vostamar {

class AutoAttack;
class RotateForwardToRVOVelocity;

class UnitAnimatorDriver : public eng::Behaviour {
 public:
  eng::Ref<eng::Animator> animator;            ///< The model's animator.
  eng::Ref<RotateForwardToRVOVelocity> facer;  ///< Whose IsMoving gives "Moving".
  eng::Ref<AutoAttack> attack;                 ///< Whose shots set "Attack" (optional).

  static void Describe(eng::Fields<UnitAnimatorDriver>& f);
  void Start() override;
  void Update() override;
  const char* typeName() const override { return "UnitAnimatorDriver"; }

 private:
  eng::Connection onAttack_;
};

}  // namespace vostamar

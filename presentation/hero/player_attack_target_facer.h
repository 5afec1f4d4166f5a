#pragma once
// Turns the hero towards what its basic attack strikes: on each use of the assigned attack the
// hero's model is set to face the attack's latest target.
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace vostamar {

class ManualAttack;

class PlayerAttackTargetFacer : public eng::Behaviour {
 public:
  eng::Ref<ManualAttack> attack;  ///< The attack followed (set by the weapon equipper).
  int facings = 0;                ///< Turns made since the attack was assigned (internal).

  static void Describe(eng::Fields<PlayerAttackTargetFacer>& f);
  /// Follows `attack`'s uses; a second call replaces the first attack.
  void AssignAttack(ManualAttack* attack);
  const char* typeName() const override { return "PlayerAttackTargetFacer"; }

 private:
  void FaceTarget();
  eng::Connection onAttack_;
};

}  // namespace vostamar

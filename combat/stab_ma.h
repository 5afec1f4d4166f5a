#pragma once
// The stab ability: its cooldown depends on the victim's health, up to a maximum; the royal
// forge's cooldown research shortens that maximum. This holds the cooldown bounds; the stab
// itself comes with the hero's weapon abilities.
#include "combat/manual_attack.h"

namespace vostamar {

class StabMA : public ManualAttack {
 public:
  float maximumCooldownTime = 15;         ///< Seconds of the longest cooldown (15).
  float minimumCooldownPercentage = 0.2f;  ///< Least share of that maximum (0.2).

  static void Describe(eng::Fields<StabMA>& f);
  const char* typeName() const override { return "StabMA"; }
};

}  // namespace vostamar

#pragma once
// A basic attack that picks the wounded: its first rule takes the lowest-health object in range
// that is not at full health (a healing potion for the hero's units), later rules the closest.
#include "combat/manual_attack.h"

namespace vostamar {

class PotionVialAutoCast : public ManualAttack {
 public:
  static void Describe(eng::Fields<PotionVialAutoCast>& f);
  TaggedObject* FindAttackTarget(bool choosePreferredTargetIfPossible) override;
  /// At any distance only the later rules count, and the locked target does not.
  TaggedObject* FindAttackTargetWithInfiniteRange(bool choosePreferredTargetIfPossible) override;
  const char* typeName() const override { return "PotionVialAutoCast"; }
};

}  // namespace vostamar

#pragma once
// The stab ability: it stabs the weakest target in reach, and its cooldown follows the victim's
// health before the stab, from a fifth of the maximum on a nearly dead target to the whole
// maximum on one at full health. The royal forge's cooldown research shortens that maximum.
#include "combat/manual_attack.h"

namespace vostamar {

class StabMA : public ManualAttack {
 public:
  float maximumCooldownTime = 15;          ///< Seconds of the longest cooldown (15).
  float minimumCooldownPercentage = 0.2f;  ///< Least share of that maximum (0.2).
  int targetsStabbed = 0;                  ///< Stabs that hurt their victim (internal).
  const AudioSet::ClipArray* caSuccessfulHit = nullptr;  ///< The set's stab clips.
  const AudioSet::ClipArray* caFailedHit = nullptr;      ///< The set's missed-stab clips.

  static void Describe(eng::Fields<StabMA>& f);
  int TargetsStabeed() const { return targetsStabbed; }
  /// The cooldown a stab on a victim with this health share gives (a share outside [0, 1] or
  /// not a number counts as full health).
  float CooldownForHealthShare(float share) const;

  void Start() override;
  void Attack() override;
  TaggedObject* FindAttackTarget(bool choosePreferredTargetIfPossible) override;
  const char* typeName() const override { return "StabMA"; }
};

}  // namespace vostamar

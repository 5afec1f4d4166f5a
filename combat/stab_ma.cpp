/*
 * Stabs one target and sets the cooldown from the health it had before the blow. Attack picks the
 * target, computes the cooldown, lets AttackWithWeapon strike, then compares the health before and
 * after to choose the hit or the miss clips. Health must be read before the strike, since the
 * strike changes it.
 */
#include "combat/stab_ma.h"

#include <algorithm>
#include <cmath>

#include "combat/hp.h"
#include "core/tagged_object.h"
#include "engine/content/fields.h"
#include "engine/core/transform.h"

namespace vostamar {

void StabMA::Describe(eng::Fields<StabMA>& f) {
  f.template Base<ManualAttack>();
  f.Field("maximumCooldownTime", &StabMA::maximumCooldownTime);
  f.Field("minimumCooldownPercentage", &StabMA::minimumCooldownPercentage);
}

void StabMA::Start() {
  ManualAttack::Start();
  if (const AudioSet* set = audioSet.get()) {
    caSuccessfulHit = &set->PlayerBowStab();
    caFailedHit = &set->PlayerBowStabMiss();
  }
}

float StabMA::CooldownForHealthShare(float share) const {
  // std::clamp would let NaN through, so it is replaced first. With a maximum of 15 and a least
  // share of 0.2, share 0 gives 3 seconds, 0.5 gives 15 * (0.2 + 0.4) = 9 and 1 gives 15.
  if (!std::isfinite(share)) share = 1;
  share = std::clamp(share, 0.0f, 1.0f);
  return maximumCooldownTime * (minimumCooldownPercentage + share * (1 - minimumCooldownPercentage));
}

TaggedObject* StabMA::FindAttackTarget(bool choosePreferredTargetIfPossible) {
  if (choosePreferredTargetIfPossible)
    if (TaggedObject* locked = PreferredTargetInRange()) return locked;
  const glm::vec3 p = transform().position();
  // Rule order outranks health: the first rule that finds a target wins, even if a later one would
  // find a weaker target.
  for (TargetPriority& rule : targetPriorities)
    if (TaggedObject* t = rule.FindLowestHealthObjectInRange(p, false)) return t;
  return nullptr;
}

void StabMA::Attack() {
  TaggedObject* t = FindAttackTarget(true);
  Hp* victim = t ? t->Hp() : nullptr;
  // The strike may destroy the victim, so afterwards it is reached through this reference, not the
  // raw pointer.
  const eng::Ref<Hp> victimRef(victim);
  const float before = victim ? victim->hp : 0;
  if (t) {
    // A victim without a usable maximum counts as one at full health: the longest cooldown,
    // never one that is not a number (which would never be ready again).
    const float share = victim && victim->maxHp > 0 ? victim->hp / victim->maxHp : 1;
    cooldownTime = CooldownForHealthShare(share);
    cooldown = cooldownTime;
    if (timedActivationPerfectly) cooldown *= PerfectTimingFactor();
    lastTargetPos = t->transform().position();
  }
  AttackWithWeapon(victim);
  const Hp* after = victimRef.get();
  const bool hadVictim = victim != nullptr;
  // A victim gone after the blow counts as hit if it had health left; unchanged or raised health,
  // or no victim, is a miss.
  const bool hit = (after && after->hp < before) || (hadVictim && !after && before > 0);
  if (hit) {
    PlayClips(caSuccessfulHit, RandomPitch(0.9f, 1.1f), 5);
    ++targetsStabbed;
  } else {
    PlayClips(caFailedHit, RandomPitch(0.9f, 1.1f), 5);
  }
}

}  // namespace vostamar

/*
 * Stretches an attack's target ranges and a unit's keep-away distance by one factor. The perk test
 * in ApplyAndRemove matches IsActive, so outside callers can learn beforehand whether Start will
 * patch.
 */
#include "progression/perks/perk_range_modifyer.h"

#include "combat/auto_attack.h"
#include "combat/pathfind_movement_playerunit.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "progression/perks/perk_patch.h"

namespace vostamar {

void PerkRangeModifyer::Describe(eng::Fields<PerkRangeModifyer>& f) {
  f.Field("requiredPerk", &PerkRangeModifyer::requiredPerk);
  f.Field("rangeMultiplyer", &PerkRangeModifyer::rangeMultiplyer);
  f.Field("autoAttack", &PerkRangeModifyer::autoAttack);
  f.Field("pathfindMovement", &PerkRangeModifyer::pathfindMovement);
}

bool PerkRangeModifyer::IsActive() const { return perk_patch::Equipped(requiredPerk.get()); }

void PerkRangeModifyer::Start() {
  perk_patch::ApplyAndRemove(*this, requiredPerk.get(), [&] {
    AutoAttack* attack = autoAttack ? autoAttack.get() : GetComponent<AutoAttack>();
    // A missing attack is logged without returning, so the movement below is still patched.
    if (!attack) perk_patch::LogMissingTarget(*this, "autoAttack");
    if (attack)
      for (TargetPriority& rule : attack->targetPriorities) {
        rule.range *= rangeMultiplyer;
        // The stored square must follow the range: 10 by 1.2 is 12, so 144 replaces 100.
        rule.rangeSqr = rule.range * rule.range;
      }
    if (PathfindMovementPlayerunit* move = pathfindMovement.get()) {
      move->keepDistanceOf *= rangeMultiplyer;
      move->keepDistanceOfSQR = move->keepDistanceOf * move->keepDistanceOf;
    }
  });
}

}  // namespace vostamar

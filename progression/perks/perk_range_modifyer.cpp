#include "progression/perks/perk_range_modifyer.h"

#include "combat/auto_attack.h"
#include "combat/pathfind_movement_playerunit.h"
#include "core/perk_system/perk_manager.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"

namespace vostamar {

void PerkRangeModifyer::Describe(eng::Fields<PerkRangeModifyer>& f) {
  f.Field("requiredPerk", &PerkRangeModifyer::requiredPerk);
  f.Field("rangeMultiplyer", &PerkRangeModifyer::rangeMultiplyer);
  f.Field("autoAttack", &PerkRangeModifyer::autoAttack);
  f.Field("pathfindMovement", &PerkRangeModifyer::pathfindMovement);
}

bool PerkRangeModifyer::IsActive() const { return PerkManager::IsEquipped(requiredPerk); }

void PerkRangeModifyer::Start() {
  if (IsActive()) {
    AutoAttack* attack = autoAttack ? autoAttack.get() : GetComponent<AutoAttack>();
    if (attack)
      for (TargetPriority& rule : attack->targetPriorities) {
        rule.range *= rangeMultiplyer;
        rule.rangeSqr = rule.range * rule.range;
      }
    if (PathfindMovementPlayerunit* move = pathfindMovement.get()) {
      move->keepDistanceOf *= rangeMultiplyer;
      move->keepDistanceOfSQR = move->keepDistanceOf * move->keepDistanceOf;
    }
  }
  eng::Destroy(this);
}

}  // namespace vostamar

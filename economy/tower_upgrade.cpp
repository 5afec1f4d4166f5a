/*
 * Applies one upgrade step to an AutoAttackTower by writing straight into its fields, so the
 * result outlives the component. Enabling it runs ApplyToTower and then destroys the component.
 * The order inside ApplyToTower matters: ranges are scaled before the inserted rule copies one,
 * and the healing filters are written before that rule goes in. AuthoringProblem supplies the text
 * for both errors that ApplyToTower logs.
 */
#include "economy/tower_upgrade.h"

#include <algorithm>

#include "combat/weapon.h"
#include "core/perk_system/perk_manager.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace vostamar {

void TowerUpgrade::Describe(eng::Fields<TowerUpgrade>& f) {
  f.Field("autoAttackTower", &TowerUpgrade::autoAttackTower);
  f.Field("overrideTargetingMode", &TowerUpgrade::overrideTargetingMode);
  f.Field("targetingMode", &TowerUpgrade::targetingMode);
  f.Field("attackCooldownMulti", &TowerUpgrade::attackCooldownMulti);
  f.Field("rangeMulti", &TowerUpgrade::rangeMulti);
  f.Field("projectileSpeedMulti", &TowerUpgrade::projectileSpeedMulti);
  f.Field("damageMulti", &TowerUpgrade::damageMulti);
  f.Field("additionalArrowsToShoot", &TowerUpgrade::additionalArrowsToShoot);
  f.Field("equippableForOneExtraProjectile", &TowerUpgrade::equippableForOneExtraProjectile);
  f.Field("replaceWeapon", &TowerUpgrade::replaceWeapon);
  f.Field("changeToHealing", &TowerUpgrade::changeToHealing);
  f.Field("insertTargetPriority", &TowerUpgrade::insertTargetPriority);
  f.Field("targetPriority", &TowerUpgrade::targetPriority);
  f.Field("spireTransform", &TowerUpgrade::spireTransform);
  f.Field("healthBarTransform", &TowerUpgrade::healthBarTransform);
  f.Field("adjustHeight", &TowerUpgrade::adjustHeight);
}

std::string TowerUpgrade::AuthoringProblem() const {
  const AutoAttackTower* tower = autoAttackTower.get();
  if (!tower) return "tower upgrade '" + gameObject().name() + "' has no tower";
  if (insertTargetPriority && tower->targetPriorities.empty())
    return "tower upgrade '" + gameObject().name() + "' inserts a rule into tower '" +
           tower->gameObject().name() + "', which has no rule to take the range from (the rule is " +
           "not inserted)";
  return {};
}

void TowerUpgrade::OnEnable() {
  ApplyToTower();
  eng::Destroy(this);
}

void TowerUpgrade::ApplyToTower() {
  if (applied_) return;
  // Set before the tower is looked up, so a call that finds no tower also uses up the single
  // application.
  applied_ = true;
  AutoAttackTower* tower = autoAttackTower.get();
  if (!tower) {
    eng::Log::Error(AuthoringProblem() + ".", this);
    return;
  }
  if (overrideTargetingMode) tower->targetingMode = targetingMode;
  tower->cooldownDuration *= attackCooldownMulti;
  for (TargetPriority& rule : tower->targetPriorities) {
    rule.range *= rangeMulti;
    // The squared range is stored separately and must follow every change: range 10 with factor
    // 1.5 becomes 15, and its square 225.
    rule.rangeSqr = rule.range * rule.range;
  }
  tower->damageMultiplyer *= damageMulti;
  tower->projectileSpeedMultiplyer *= projectileSpeedMulti;
  int extraArrows = additionalArrowsToShoot;
  if (PerkManager::IsEquipped(equippableForOneExtraProjectile.get())) extraArrows += 1;
  if (extraArrows > 0) {
    tower->simultaneousProjectiles += extraArrows;
    // The array gets one empty slot per projectile: a tower with 1 that gains 2 ends with 3 null
    // entries.
    tower->tempCollectionArray.assign(
        static_cast<size_t>(std::max(tower->simultaneousProjectiles, 1)), nullptr);
  }
  if (replaceWeapon) tower->weapon = replaceWeapon;
  if (changeToHealing)
    for (TargetPriority& rule : tower->targetPriorities) {
      // Only the tag filters change, so each rule keeps its scaled range and its place in the
      // order. A rule inserted below keeps its own authored tags.
      rule.mustHaveTags = {ETag::PlayerOwned, ETag::AUTO_Alive};
      rule.mayNotHaveTags = {ETag::Building};
    }
  if (insertTargetPriority) {
    if (tower->targetPriorities.empty()) {
      eng::Log::Error(AuthoringProblem() + ".", this);
    } else {
      // This range already includes rangeMulti: if the first rule went from 10 to 15, the inserted
      // one also gets 15. The authored targetPriority stays unchanged because a copy is edited.
      const float range = tower->targetPriorities.front().range;
      TargetPriority inserted = targetPriority;
      inserted.range = range;
      inserted.rangeSqr = range * range;
      tower->targetPriorities.insert(tower->targetPriorities.begin(), std::move(inserted));
    }
  }
  for (eng::Transform* t : {spireTransform.get(), healthBarTransform.get()})
    if (t) t->SetPosition(t->position() + eng::kUp * adjustHeight);
}

}  // namespace vostamar

/*
 * Scales the health and attack multipliers of the object it sits on and its child attacks, once,
 * from factors held by the perk manager.
 */
#include "progression/perks/apply_hero_unit_perks.h"

#include "combat/auto_attack.h"
#include "combat/hp.h"
#include "core/perk_system/perk_manager.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"

namespace vostamar {

void ApplyHeroUnitPerks::Describe(eng::Fields<ApplyHeroUnitPerks>&) {}

void ApplyHeroUnitPerks::Start() {
  PerkManager* perks = PerkManager::instance();
  if (!perks || !perks->StrongerHeros()) return;
  if (Hp* hp = GetComponent<Hp>()) {
    hp->maxHp *= perks->strongerHeros_healthMutli;
    hp->damageMultiplyer *= perks->strongerHeros_damageMulti;
    // Must follow the scaling: with a factor of 1.5, a unit of 100 would otherwise stand at 100 of
    // 150.
    hp->SetHpToMaxHp();
  }
  for (AutoAttack* a : GetComponentsInChildren<AutoAttack>(false))
    if (a->enabled()) a->damageMultiplyer *= perks->strongerHeros_damageMulti;
}

}  // namespace vostamar

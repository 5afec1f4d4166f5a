/*
 * Start reads the mode flags and factors from the perk manager and multiplies them into the
 * components below this object. Without a manager it changes nothing, yet still removes itself.
 */
#include "progression/perks/perk_damage_modifyer_playerunit_auto.h"

#include "combat/area_damage/barricade_damage.h"
#include "combat/area_damage/hot_oil_tower.h"
#include "combat/auto_attack.h"
#include "core/perk_system/perk_manager.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"

namespace vostamar {

void PerkDamageModifyerPlayerunitAuto::Describe(eng::Fields<PerkDamageModifyerPlayerunitAuto>&) {}

void PerkDamageModifyerPlayerunitAuto::Start() {
  if (PerkManager* perks = PerkManager::instance()) {
    const std::vector<AutoAttack*> attacks = GetComponentsInChildren<AutoAttack>(true);
    // Hot oil and barricade damage carry their own factors, so scaling the attacks alone would
    // miss them.
    auto scaleDamage = [&](float factor) {
      for (AutoAttack* a : attacks) a->damageMultiplyer *= factor;
      for (HotOilTower* h : GetComponentsInChildren<HotOilTower>(true))
        h->DamageMultiplyer *= factor;
      for (BarricadeDamage* b : GetComponentsInChildren<BarricadeDamage>(true))
        b->DamageMultiplyer *= factor;
    };
    if (perks->ArcherySkillsActive())
      for (AutoAttack* a : attacks)
        a->projectileSpeedMultiplyer *= perks->archerySkills_projectileSpeedMulti;
    // The two tests are independent; if both pass, the factors multiply: 0.5 and 1.5 give 0.75.
    if (perks->WarriorModeActive()) scaleDamage(perks->warriorModeAllyDmgMulti);
    if (perks->CommanderModeActive()) scaleDamage(perks->commanderModeAllyDmgMulti);
  }
  eng::Destroy(this);
}

}  // namespace vostamar

/*
 * Start hands its patch to ApplyAndRemove, which runs it if the perk is equipped and removes the
 * component either way.
 */
#include "progression/perks/perk_damage_auto_attack_modifyer.h"

#include "combat/auto_attack.h"
#include "engine/content/fields.h"
#include "progression/perks/perk_patch.h"

namespace vostamar {

void PerkDamageAutoAttackModifyer::Describe(eng::Fields<PerkDamageAutoAttackModifyer>& f) {
  f.Field("perk", &PerkDamageAutoAttackModifyer::perk);
  f.Field("damageMultiplyer", &PerkDamageAutoAttackModifyer::damageMultiplyer);
}

void PerkDamageAutoAttackModifyer::Start() {
  perk_patch::ApplyAndRemove(*this, perk.get(), [&] {
    // Factors multiply, so 1.5 on an attack already at 2 gives 3.
    for (AutoAttack* attack : GetComponentsInChildren<AutoAttack>(true))
      attack->damageMultiplyer *= damageMultiplyer;
  });
}

}  // namespace vostamar

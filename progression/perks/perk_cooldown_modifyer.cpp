/*
 * Slows or quickens one attack by multiplying its two wait times in place, through the shared
 * helper that tests the perk.
 */
#include "progression/perks/perk_cooldown_modifyer.h"

#include "combat/auto_attack.h"
#include "engine/content/fields.h"
#include "progression/perks/perk_patch.h"

namespace vostamar {

void PerkCooldownModifyer::Describe(eng::Fields<PerkCooldownModifyer>& f) {
  f.Field("requiredPerk", &PerkCooldownModifyer::requiredPerk);
  f.Field("hpCooldownMultiplyer", &PerkCooldownModifyer::hpCooldownMultiplyer);
  f.Field("autoAttack", &PerkCooldownModifyer::autoAttack);
}

void PerkCooldownModifyer::Start() {
  perk_patch::ApplyAndRemove(*this, requiredPerk.get(), [&] {
    if (AutoAttack* attack = perk_patch::Target(*this, autoAttack, "autoAttack")) {
      // Both waits take the same factor and keep their ratio: at 0.5, waits of 2 and 1 become 1
      // and 0.5.
      attack->cooldownDuration *= hpCooldownMultiplyer;
      attack->recheckTargetInterval *= hpCooldownMultiplyer;
    }
  });
}

}  // namespace vostamar

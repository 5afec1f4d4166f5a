/*
 * Replaces the weapon of one authored attack when the perk is equipped, then removes itself.
 */
#include "progression/perks/perk_weapon_modifyer.h"

#include "combat/auto_attack.h"
#include "combat/weapon.h"
#include "engine/content/fields.h"
#include "progression/perks/perk_patch.h"

namespace vostamar {

void PerkWeaponModifyer::Describe(eng::Fields<PerkWeaponModifyer>& f) {
  f.Field("requiredPerk", &PerkWeaponModifyer::requiredPerk);
  f.Field("weaponToInsert", &PerkWeaponModifyer::weaponToInsert);
  f.Field("autoAttack", &PerkWeaponModifyer::autoAttack);
}

void PerkWeaponModifyer::Start() {
  perk_patch::ApplyAndRemove(*this, requiredPerk.get(), [&] {
    // There is no fallback to the object's own attack here, unlike in PerkRangeModifyer: an unset
    // reference is logged and nothing changes.
    if (AutoAttack* attack = perk_patch::Target(*this, autoAttack, "autoAttack"))
      attack->weapon = weaponToInsert;
  });
}

}  // namespace vostamar

#include "combat/weapon_equipper.h"

#include "combat/manual_attack.h"
#include "core/perk_system/perk_manager.h"
#include "economy/player_interaction.h"
#include "economy/player_weapon_visuals.h"
#include "economy/royal_forge_upgrade.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"

namespace vostamar {

void WeaponEquipper::Describe(eng::Fields<WeaponEquipper>& f) {
  f.Field("requiredWeapon", &WeaponEquipper::requiredWeapon);
  f.Field("activeWeapon", &WeaponEquipper::activeWeapon);
  f.Field("passiveWeapon", &WeaponEquipper::passiveWeapon);
  f.Field("visuals", &WeaponEquipper::visuals);
}

void WeaponEquipper::Start() {
  if (requiredWeapon && !PerkManager::IsEquipped(requiredWeapon)) {
    eng::Destroy(&gameObject());
    return;
  }
  PlayerInteraction* hero = GetComponentInParent<PlayerInteraction>();
  if (!hero) hero = PlayerInteraction::instance.get();
  if (hero) hero->EquipWeapon(activeWeapon.get(), passiveWeapon.get());
  gameObject().AddComponent<PlayerWeaponVisuals>()->Init(visuals.get(), passiveWeapon.get());
  eng::Destroy(this);
  if (const PerkManager* perks = PerkManager::instance()) {
    if (perks->LightMaterialsEquipped()) RoyalForgeUpgrade::AutoAttackMulti(perks->lightMaterialsCooldownMulti);
    if (perks->SpellScrollActive())
      RoyalForgeUpgrade::ManualAttackMulti(perks->spellScrollActiveCooldownMulti);
  }
}

}  // namespace vostamar

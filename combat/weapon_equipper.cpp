/*
 * Decides once, at Start, whether its weapon is the one the hero fights with, and then connects
 * that weapon to the hero's interaction, attack, visuals, facing and movement. InLoadout makes the
 * decision and Start acts on it. The hero's components are looked for among the parents first and
 * then by way of PlayerInteraction, and one that is not found is skipped.
 */
#include "combat/weapon_equipper.h"

#include "combat/manual_attack.h"
#include "combat/player_attack.h"
#include "core/perk_system/equippable.h"
#include "core/perk_system/perk_manager.h"
#include "economy/player_interaction.h"
#include "economy/player_movement.h"
#include "economy/player_weapon_visuals.h"
#include "economy/royal_forge_upgrade.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "presentation/hero/player_attack_target_facer.h"

namespace vostamar {

void WeaponEquipper::Describe(eng::Fields<WeaponEquipper>& f) {
  f.Field("requiredWeapon", &WeaponEquipper::requiredWeapon);
  f.Field("activeWeapon", &WeaponEquipper::activeWeapon);
  f.Field("passiveWeapon", &WeaponEquipper::passiveWeapon);
  f.Field("visuals", &WeaponEquipper::visuals);
  f.Field("facer", &WeaponEquipper::facer);
}

bool WeaponEquipper::InLoadout() const {
  if (!requiredWeapon) return true;
  if (PerkManager::IsEquipped(requiredWeapon)) return true;
  // No weapon at all in the loadout (a level started directly): the weapon owned from the start.
  if (requiredWeapon->requiredBeatenLevel != Equippable::LevelName::DefaultUnlocked ||
      !requiredWeapon->UnlockIsCampaignProgress())
    return false;
  // Without a perk manager there is no loadout to contradict the starting weapon, so it is
  // accepted.
  const PerkManager* perks = PerkManager::instance();
  if (!perks) return true;
  // One equipped weapon of whatever kind ends the fallback; other items in the loadout do not
  // count.
  for (const PerkManager::ItemRef& item : perks->CurrentlyEquipped())
    if (dynamic_cast<const EquippableWeapon*>(item.get())) return false;
  return true;
}

void WeaponEquipper::Start() {
  if (!InLoadout()) {
    eng::Destroy(&gameObject());
    return;
  }
  eng::Log::Info("The hero fights with the " +
                    (requiredWeapon ? requiredWeapon->displayName : gameObject().name()) + ".",
                this);
  PlayerInteraction* hero = GetComponentInParent<PlayerInteraction>();
  if (!hero) hero = PlayerInteraction::instance.get();
  if (hero) hero->EquipWeapon(activeWeapon.get(), passiveWeapon.get());
  PlayerAttack* driver = GetComponentInParent<PlayerAttack>();
  if (!driver && hero) driver = hero->GetComponent<PlayerAttack>();
  if (driver) driver->AssignManualAttack(activeWeapon.get());
  // The visuals are a component of their own on this object, so they stay when the equipper
  // removes itself below.
  gameObject().AddComponent<PlayerWeaponVisuals>()->Init(visuals.get(), passiveWeapon.get());
  if (PlayerAttackTargetFacer* f = facer.get()) f->AssignAttack(passiveWeapon.get());
  PlayerMovement* mover = GetComponentInParent<PlayerMovement>();
  if (!mover && hero) mover = hero->GetComponent<PlayerMovement>();
  if (mover) mover->AnimateAttacksOf(passiveWeapon.get());
  // The lines after this use only the perk manager and static calls, no member of this component;
  // keep it so when adding to them.
  eng::Destroy(this);
  if (const PerkManager* perks = PerkManager::instance()) {
    // The cooldown factors are reached only by an equipper whose weapon was accepted, because a
    // rejected one has already returned.
    if (perks->LightMaterialsEquipped()) RoyalForgeUpgrade::AutoAttackMulti(perks->lightMaterialsCooldownMulti);
    if (perks->SpellScrollActive())
      RoyalForgeUpgrade::ManualAttackMulti(perks->spellScrollActiveCooldownMulti);
  }
}

}  // namespace vostamar

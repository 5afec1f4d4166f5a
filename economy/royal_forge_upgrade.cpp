/*
 * Turns a finished research into a lasting change of the hero's numbers. The base class calls
 * Apply once, and it picks the stat by `upgrade` and multiplies it by `multiplyer`. The changes
 * compound and are not undone here: 1.2 applied twice gives 1.44.
 */
#include "economy/royal_forge_upgrade.h"

#include "combat/hp.h"
#include "combat/manual_attack.h"
#include "combat/stab_ma.h"
#include "economy/player_interaction.h"
#include "economy/player_manager.h"
#include "economy/player_movement.h"
#include "economy/player_upgrade_manager.h"
#include "engine/content/fields.h"

namespace vostamar {

void RoyalForgeUpgrade::Describe(eng::Fields<RoyalForgeUpgrade>& f) {
  f.template Base<ResearchUpgrade>();
  f.Field("upgrade", &RoyalForgeUpgrade::upgrade);
}

void RoyalForgeUpgrade::AutoAttackMulti(float multi) {
  const PlayerInteraction* hero = PlayerInteraction::instance.get();
  // A faster attack needs a factor below 1: a cooldown of 2 times 0.8 is 1.6, while 1.2 would
  // lengthen it.
  if (ManualAttack* attack = hero ? hero->GetAutoAttack() : nullptr) attack->cooldownTime *= multi;
}

void RoyalForgeUpgrade::ManualAttackMulti(float multi) {
  const PlayerInteraction* hero = PlayerInteraction::instance.get();
  ManualAttack* attack = hero ? hero->GetManualAttack() : nullptr;
  if (!attack) return;
  // The stab's cooldown follows the victim's health up to its longest; that longest is cut.
  if (typeid(*attack) == typeid(StabMA))
    static_cast<StabMA*>(attack)->maximumCooldownTime *= multi;
  else
    attack->cooldownTime *= multi;
}

void RoyalForgeUpgrade::PlayerHealthMulti(float multi) {
  if (const PlayerManager* manager = PlayerManager::Instance())
    for (PlayerMovement* player : manager->RegisteredPlayers())
      if (Hp* hp = player->GetComponent<Hp>()) {
        // A maximum of 100 at 1.2 becomes 120, and a living hero is set to 120. A fallen one gets
        // the new maximum but is not revived by it.
        hp->maxHp *= multi;
        if (hp->Alive()) hp->SetHpTo(hp->maxHp);
      }
  if (PlayerUpgradeManager* hub = PlayerUpgradeManager::instance.get())
    hub->playerHealthRegenerationMultiplyer *= multi;
}

void RoyalForgeUpgrade::Apply() {
  switch (upgrade) {
    case ERoyalForgeUpgrades::AutoAttackSpeed: AutoAttackMulti(multiplyer); break;
    case ERoyalForgeUpgrades::AdditionalHealth: PlayerHealthMulti(multiplyer); break;
    case ERoyalForgeUpgrades::CooldownReduction: ManualAttackMulti(multiplyer); break;
    case ERoyalForgeUpgrades::OverallDamage:
      if (PlayerUpgradeManager* hub = PlayerUpgradeManager::instance.get())
        hub->playerDamageMultiplyer *= multiplyer;
      break;
  }
}

}  // namespace vostamar

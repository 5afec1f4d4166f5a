/*
 * Multiplies castle upgrade factors into the player upgrade hub and the registered heroes' Hp when
 * a component is enabled, with applied_ guarding against a second multiplication.
 */
#include "economy/upgrade_player_dmg.h"

#include "combat/hp.h"
#include "economy/player_manager.h"
#include "economy/player_movement.h"
#include "economy/player_upgrade_manager.h"
#include "engine/content/fields.h"

namespace vostamar {

void UpgradePlayerDmg::Describe(eng::Fields<UpgradePlayerDmg>& f) {
  f.Field("damageMultiplyer", &UpgradePlayerDmg::damageMultiplyer);
}

void UpgradePlayerDmg::OnEnable() {
  if (applied_) return;
  PlayerUpgradeManager* hub = PlayerUpgradeManager::instance.get();
  // Without a hub applied_ stays false, so a later enable tries again.
  if (!hub) return;
  applied_ = true;
  hub->playerDamageMultiplyer *= damageMultiplyer;
}

void UpgradePlayerHp::Describe(eng::Fields<UpgradePlayerHp>& f) {
  f.Field("healthMultiplyer", &UpgradePlayerHp::healthMultiplyer);
  f.Field("heatlhRegenMultiplyer", &UpgradePlayerHp::heatlhRegenMultiplyer);
}

void UpgradePlayerHp::OnEnable() {
  if (applied_) return;
  // Set before any factor is applied, because a repeated pass would multiply maxHp again.
  applied_ = true;
  if (const PlayerManager* manager = PlayerManager::Instance())
    for (PlayerMovement* hero : manager->RegisteredPlayers())
      if (Hp* hp = hero->GetComponent<Hp>()) {
        hp->maxHp *= healthMultiplyer;
        // A living hero at maxHp 100 with factor 1.5 goes to 150 of 150; a dead one gets the new
        // maximum but is not revived here.
        if (hp->Alive()) hp->SetHpTo(hp->maxHp);
      }
  if (PlayerUpgradeManager* hub = PlayerUpgradeManager::instance.get())
    hub->playerHealthRegenerationMultiplyer *= heatlhRegenMultiplyer;
}

}  // namespace vostamar

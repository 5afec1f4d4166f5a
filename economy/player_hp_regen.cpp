/*
 * Heals the hero by comparing its hit points with those of the frame before: a drop sets the timer
 * to zero, and healing runs once the timer reaches the delay. Start applies the two perks once,
 * partly to this component and partly to the shared Hp and stat hub, so their effect reaches other
 * readers of those values.
 */
#include "economy/player_hp_regen.h"

#include "combat/hp.h"
#include "core/perk_system/perk_manager.h"
#include "economy/player_upgrade_manager.h"
#include "engine/content/fields.h"
#include "engine/core/time.h"

namespace vostamar {

void PlayerHpRegen::Describe(eng::Fields<PlayerHpRegen>& f) {
  f.Field("playerUpgradeManager", &PlayerHpRegen::playerUpgradeManager);
  f.Field("hp", &PlayerHpRegen::hp);
  f.Field("delayTillRegenerationStarts", &PlayerHpRegen::delayTillRegenerationStarts);
  f.Field("standardHealingPerSecond", &PlayerHpRegen::standardHealingPerSecond);
  f.Field("timeSinceLastTakenDamage", &PlayerHpRegen::timeSinceLastTakenDamage);
  f.Field("heavyArmorPerk", &PlayerHpRegen::heavyArmorPerk);
  f.Field("godsLotionPerk", &PlayerHpRegen::godsLotionPerk);
}

// Looked up on each call, so a level hub that appears after Start is still found.
PlayerUpgradeManager* PlayerHpRegen::Hub() const {
  if (PlayerUpgradeManager* hub = playerUpgradeManager.get()) return hub;
  return PlayerUpgradeManager::instance.get();
}

float PlayerHpRegen::HealingPerSecond() const {
  const PlayerUpgradeManager* hub = Hub();
  return standardHealingPerSecond * (hub ? hub->PlayerHealthRegenerationMultiplyer() : 1);
}

void PlayerHpRegen::Start() {
  if (!hp) hp = GetComponent<Hp>();
  Hp* h = hp.get();
  if (h) hpRemember = h->HpValue();
  heavyArmorEquipped = PerkManager::IsEquipped(heavyArmorPerk);
  godsLotionEquipped = PerkManager::IsEquipped(godsLotionPerk);
  const PerkManager* perks = PerkManager::instance();
  PlayerUpgradeManager* hub = Hub();
  // These multiplications change the values in place, so running them twice would apply the perk
  // twice. With both perks on, their regeneration factors multiply: 0.5 and 3 would give 1.5.
  if (heavyArmorEquipped && perks) {
    if (h) h->maxHp *= perks->heavyArmor_HpMultiplyer;
    if (hub) hub->playerHealthRegenerationMultiplyer *= perks->heavyArmor_SelfHealMultiplyer;
    if (h) {
      h->SetHpToMaxHp();
      // Read again after the refill, so that a maximum lowered by the perk does not look like
      // damage in the first Update.
      hpRemember = h->HpValue();
    }
  }
  if (godsLotionEquipped && perks) {
    delayTillRegenerationStarts *= perks->godsLotion_RegenDelayMultiplyer;
    if (hub) hub->playerHealthRegenerationMultiplyer *= perks->godsLotion_RegenRateMultiplyer;
  }
}

void PlayerHpRegen::Update() {
  Hp* h = hp.get();
  if (!h) return;
  const float dt = eng::Time::deltaTime();
  timeSinceLastTakenDamage += dt;
  // The reset follows the increment, so the frame of a drop ends at exactly 0: going from 50 to 47
  // stops healing until the full delay has passed, while a delay of 0 never pauses it.
  if (h->HpValue() < hpRemember) timeSinceLastTakenDamage = 0;
  hpRemember = h->HpValue();
  if (timeSinceLastTakenDamage >= delayTillRegenerationStarts) h->Heal(HealingPerSecond() * dt);
}

}  // namespace vostamar

/*
 * Maintains the hero's base damage factor and derives the effective one from it. Start multiplies
 * in the commander and glass-cannon perks and joins the day/night cycle, whose dusk and dawn calls
 * drive warrior-mode growth. After a load, the same growth step runs from a delayed coroutine,
 * which waits for the component to be enabled if necessary.
 */
#include "economy/player_upgrade_manager.h"

#include <cmath>

#include "combat/hp.h"
#include "core/perk_system/perk_manager.h"
#include "engine/content/fields.h"
#include "engine/core/math.h"
#include "waves/enemy_spawner.h"

namespace vostamar {

eng::Ref<PlayerUpgradeManager> PlayerUpgradeManager::instance;

void PlayerUpgradeManager::Describe(eng::Fields<PlayerUpgradeManager>& f) {
  f.Field("hp", &PlayerUpgradeManager::hp);
  f.Field("playerDamageMultiplyer", &PlayerUpgradeManager::playerDamageMultiplyer);
  f.Field("playerHealthRegenerationMultiplyer",
          &PlayerUpgradeManager::playerHealthRegenerationMultiplyer);
  f.Field("assassinsTraining", &PlayerUpgradeManager::assassinsTraining);
  f.Field("godlyCurse", &PlayerUpgradeManager::godlyCurse);
  f.Field("magicArmor", &PlayerUpgradeManager::magicArmor);
  f.Field("commander", &PlayerUpgradeManager::commander);
  f.Field("damageIncreases", &PlayerUpgradeManager::damageIncreases);
}

void PlayerUpgradeManager::Awake() { instance = this; }

void PlayerUpgradeManager::Start() {
  perkManager = PerkManager::instance();
  if (DayNightCycle* cycle = DayNightCycle::instance.get()) cycle->RegisterDaytimeSensitiveObject(this);
  PerkManager* perks = perkManager.get();
  if (!perks) return;
  if (perks->CommanderModeActive()) playerDamageMultiplyer *= perks->commanderModeSelfDmgMulti;
  if (perks->GlassCanonActive()) playerDamageMultiplyer *= perks->glassCanon_dmgMulti;
}

void PlayerUpgradeManager::OnDestroy() {
  // The cycle is looked up again because it may already be gone when the hero is destroyed.
  if (DayNightCycle* cycle = DayNightCycle::instance.get()) cycle->UnregisterDaytimeSensitiveObject(this);
}

float PlayerUpgradeManager::PlayerDamageMultiplyer() {
  if (!perkManager) perkManager = PerkManager::instance();
  const PerkManager* perks = perkManager.get();
  if (!perks || !perks->RiskTakerEquipped()) return playerDamageMultiplyer;
  const float m = perks->riskTakerMaxBonusDamageMultiplyer;
  const Hp* h = hp.get();
  // Missing hit points count as full health, which leaves the base factor unchanged.
  const float health = h ? eng::Clamp01(h->HpPercentage()) : 1;
  // Blends linearly from m at no health to 1 at full health: with m = 2, a quarter of the health
  // left gives 2 - 0.25 = 1.75.
  return playerDamageMultiplyer * (m + (1 - m) * health);
}

void PlayerUpgradeManager::GetStrongerIfInWarriorMode() {
  if (!perkManager) perkManager = PerkManager::instance();
  const PerkManager* perks = perkManager.get();
  const EnemySpawner* spawner = EnemySpawner::instance.get();
  // The wave count is a divisor below, so zero must be turned away here.
  if (!perks || !spawner || spawner->WaveCount() <= 0) return;
  // The step is the root that makes one increase per wave multiply up to the maximum: a maximum of
  // 4 over 2 waves gives steps of 2.
  const float step =
      std::pow(perks->warriorModeSelfDmgMultiMax, 1.0f / static_cast<float>(spawner->WaveCount()));
  // damageIncreases records the steps already taken, so repeated calls within one wave add
  // nothing. At 3 steps and wave number 5, the loop runs twice.
  while (perks->WarriorModeActive() && damageIncreases < spawner->wavenumber) {
    ++damageIncreases;
    playerDamageMultiplyer *= step;
  }
}

void PlayerUpgradeManager::OnAfterMainLoadPass(const std::string& guid) {
  (void)guid;
  // The level's load runs before the hero is switched on; the catch-up then waits for it.
  if (isActiveAndEnabled())
    StartCoroutine(WarriorModeAfterLoad());
  else
    warriorModeAfterLoadPending_ = true;
}

void PlayerUpgradeManager::OnEnable() {
  if (!warriorModeAfterLoadPending_) return;
  // Cleared before the coroutine starts, so enabling the hero again later does not repeat the
  // catch-up.
  warriorModeAfterLoadPending_ = false;
  StartCoroutine(WarriorModeAfterLoad());
}

eng::Coroutine PlayerUpgradeManager::WarriorModeAfterLoad() {
  for (int i = 0; i < kWarriorModeFramesAfterLoad; ++i) co_await eng::NextFrame();
  GetStrongerIfInWarriorMode();
}

}  // namespace vostamar

// The hero's stat hub: the risk-taker factor read at the hero's current health, the start-up
// perk factors, and warrior mode's catch-up with the wave at dusk and after a reload.
#include <gtest/gtest.h>

#include <cmath>

#include "economy/player_upgrade_manager.h"
#include "tests/economy/hero_test_world.h"
#include "waves/enemy_spawner.h"

namespace vostamar {
namespace {

using testing::HeroWorld;

PlayerUpgradeManager* Hub(HeroWorld& w, Hp* hp = nullptr) {
  auto* hub = w.harness.scene().CreateGameObject("Hub")->AddComponent<PlayerUpgradeManager>();
  hub->hp = hp;
  w.harness.Step();
  return hub;
}

// A spawner with `waves` nights that stands at `wavenumber`; its own frame loop stays off.
EnemySpawner* Spawner(HeroWorld& w, int waves, int wavenumber) {
  auto* spawner = w.harness.scene().CreateGameObject("Spawner")->AddComponent<EnemySpawner>();
  spawner->SetEnabled(false);
  spawner->waves.resize(static_cast<size_t>(waves));
  spawner->wavenumber = wavenumber;
  return spawner;
}

TEST(PlayerUpgradeManager, RiskTakerScalesByTheHealthAtTheTimeOfReading) {
  HeroWorld w;
  PerkManager* perks = w.Perks();
  perks->riskTaker = HeroWorld::Perk();
  perks->riskTakerMaxBonusDamageMultiplyer = 2;
  PlayerMovement* hero = w.Hero();
  Hp* hp = hero->GetComponent<Hp>();
  PlayerUpgradeManager* hub = Hub(w, hp);
  EXPECT_FLOAT_EQ(hub->PlayerDamageMultiplyer(), 1) << "no perk: the stored factor";

  PerkManager::SetEquipped(perks->riskTaker, true);
  hp->SetHpPercentage(0.5f);
  EXPECT_FLOAT_EQ(hub->PlayerDamageMultiplyer(), 2 + (1 - 2) * 0.5f);
  hub->playerDamageMultiplyer *= 1.2f;  // an upgrade bought at half health
  hp->SetHpToMaxHp();
  EXPECT_FLOAT_EQ(hub->PlayerDamageMultiplyer(), 1.2f) << "same as if bought at full health";
  hp->SetHpTo(0);
  EXPECT_FLOAT_EQ(hub->PlayerDamageMultiplyer(), 2.4f);
  PerkManager::ClearAllEquipped();
}

TEST(PlayerUpgradeManager, CommanderModeAndGlassCannonScaleTheFactorAtStart) {
  HeroWorld w;
  PerkManager* perks = w.Perks();
  perks->commanderMode = HeroWorld::Perk();
  perks->glassCanon = HeroWorld::Perk();
  PerkManager::SetEquipped(perks->commanderMode, true);
  PerkManager::SetEquipped(perks->glassCanon, true);
  PlayerUpgradeManager* hub = Hub(w);
  EXPECT_FLOAT_EQ(hub->playerDamageMultiplyer, 0.5f * 1.5f);
  PerkManager::ClearAllEquipped();
}

TEST(PlayerUpgradeManager, WarriorModeStandsAtTheRootOfItsMaximumHalfwayAndAgainAfterAReload) {
  HeroWorld w;
  PerkManager* perks = w.Perks();
  perks->warriorMode = HeroWorld::Perk();
  PerkManager::SetEquipped(perks->warriorMode, true);
  DayNightCycle* cycle = w.Cycle(DayNightCycle::Timestate::Day);
  EnemySpawner* spawner = Spawner(w, 10, 0);
  PlayerUpgradeManager* hub = Hub(w);
  EXPECT_EQ(cycle->RegisteredListenerCount(), 1);

  hub->OnDusk();  // the first night, wave 0: no step yet
  EXPECT_FLOAT_EQ(hub->playerDamageMultiplyer, 1);
  spawner->wavenumber = 5;
  hub->OnDawn_AfterSunrise();
  hub->OnDuskEarly();
  EXPECT_FLOAT_EQ(hub->playerDamageMultiplyer, 1) << "only dusk and before sunrise count";
  hub->OnDusk();
  EXPECT_NEAR(hub->playerDamageMultiplyer, std::sqrt(2.0f), 1e-5f);
  EXPECT_EQ(hub->damageIncreases, 5);
  hub->OnDawn_BeforeSunrise();
  EXPECT_NEAR(hub->playerDamageMultiplyer, std::sqrt(2.0f), 1e-5f) << "caught up already";

  // A reload: a fresh hub, and the load pass's call replays the steps two frames later.
  eng::Destroy(&hub->gameObject());
  PlayerUpgradeManager* reloaded = Hub(w);
  reloaded->OnAfterMainLoadPass("hero");
  w.harness.Step();
  EXPECT_FLOAT_EQ(reloaded->playerDamageMultiplyer, 1);
  w.harness.Step();
  EXPECT_NEAR(reloaded->playerDamageMultiplyer, std::sqrt(2.0f), 1e-5f);

  // The level's load reaches the hero before it is switched on: the catch-up waits for it.
  eng::Destroy(&reloaded->gameObject());
  eng::GameObject* later = w.harness.scene().CreateGameObject("Hub Later");
  later->SetActive(false);
  auto* waiting = later->AddComponent<PlayerUpgradeManager>();
  waiting->OnAfterMainLoadPass("hero");
  later->SetActive(true);
  w.harness.Step(2);
  EXPECT_NEAR(waiting->playerDamageMultiplyer, std::sqrt(2.0f), 1e-5f);
  PerkManager::ClearAllEquipped();
}

TEST(PlayerUpgradeManager, WithoutWarriorModeTheWaveChangesNothing) {
  HeroWorld w;
  w.Perks();
  Spawner(w, 10, 9);
  PlayerUpgradeManager* hub = Hub(w);
  hub->GetStrongerIfInWarriorMode();
  EXPECT_FLOAT_EQ(hub->playerDamageMultiplyer, 1);
  EXPECT_EQ(hub->damageIncreases, 0);
}

}  // namespace
}  // namespace vostamar

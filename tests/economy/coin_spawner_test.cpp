// Harvest streams: timing, the hero's true balance during a release, and a spawner switched
// off before or during one.
#include "economy/coin_spawner.h"

#include <gtest/gtest.h>

#include "core/game_start.h"
#include "economy/coin.h"
#include "engine/content/content.h"
#include "engine/core/log.h"
#include "tests/economy/interaction_test_world.h"

namespace vostamar {
namespace {

// The world holds one house whose spawner throws coins from the content template, with the hero
// too far off to attract any himself. The tests call TriggerCoinSpawn, step the harness clock and
// compare the coins in the world, the coins the spawner still owes and the hero's two balances.
// Balance is what the purse holds, while TrueBalance also counts coins promised or in flight.
struct SpawnerWorld : testing::InteractionWorld {
  CoinSpawner* spawner = nullptr;
  SpawnerWorld() {
    eng::Content& content = eng::Content::Install(harness.engine(), VOSTAMAR_SOURCE_DIR "/content");
    RegisterAllGameTypes(content.types());
    eng::GameObject* house = harness.scene().CreateGameObject("House");
    house->transform().SetPosition({0, 1, 0});
    spawner = house->AddComponent<CoinSpawner>();
    spawner->coinTemplate = content.LoadTemplate("templates/economy/coin.json");
    MoveHero({30, 0, 0});  // outside the magnet: only the harvest's own coins fly
  }
  int CoinsInWorld() { return static_cast<int>(eng::FindObjectsOfType<Coin>().size()); }
};

TEST(CoinSpawnerHarvest, FiveCoinsSpanTwoSecondsAndTheTrueBalanceNeverMoves) {
  SpawnerWorld w;
  w.hero->balance = 3;
  w.spawner->TriggerCoinSpawn(5, w.hero);
  EXPECT_EQ(w.CoinsInWorld(), 1) << "the first coin comes at once";
  EXPECT_EQ(w.spawner->CoinsLeft(), 4);
  float lastCoinAt = -1, time = 0;
  int seen = 1;
  for (int frame = 0; frame < 60 * 8; ++frame) {
    // Checked from the frame of the trigger on: 3 held plus 5 promised is 8, whether a coin is
    // unreleased, flying or collected.
    ASSERT_EQ(w.hero->TrueBalance(), 8) << "frame " << frame;
    w.harness.Step();
    time += w.harness.delta;
    // Only a rise in the released count moves lastCoinAt, so it ends as the fifth coin's time.
    if (const int left = 5 - w.spawner->CoinsLeft(); left > seen) {
      seen = left;
      lastCoinAt = time;
    }
  }
  EXPECT_NEAR(lastCoinAt, 2.0f, 1.5f / 60) << "four intervals of 0.5 s";
  EXPECT_EQ(w.hero->Balance(), 8);
  EXPECT_EQ(w.CoinsInWorld(), 0);
}

TEST(CoinSpawnerHarvest, ASpawnerSwitchedOffMidReleasePaysTheRest) {
  SpawnerWorld w;
  w.spawner->TriggerCoinSpawn(5, w.hero);
  // Coins leave at 0 and 0.5 s and the next is due at 1 s, so frame rounding cannot change the
  // count.
  w.harness.StepSeconds(0.75f);  // two coins out
  ASSERT_EQ(w.spawner->CoinsLeft(), 3);
  eng::ScopedLogCapture log;
  w.spawner->gameObject().SetActive(false);
  EXPECT_TRUE(log.Contains("SpawnCoins gameObject.activeInHierarchy not inactive"));
  // No step runs after the switch-off, so the three unreleased coins are paid inside SetActive
  // itself.
  EXPECT_EQ(w.hero->Balance(), 3);
  EXPECT_EQ(w.spawner->CoinsLeft(), 0);
  EXPECT_EQ(w.hero->TrueBalance(), 5) << "two in the air, three paid";
  EXPECT_EQ(CoinSpawner::AllCoinsLeftToBeSpawned(), 0);
}

TEST(CoinSpawnerHarvest, ASwitchedOffSpawnerReleasesNothingAndLeavesTheList) {
  SpawnerWorld w;
  EXPECT_EQ(CoinSpawner::allCoinSpawners.size(), 1u);
  w.spawner->gameObject().SetActive(false);
  w.spawner->TriggerCoinSpawn(4, w.hero);
  w.harness.StepSeconds(1);
  EXPECT_EQ(w.CoinsInWorld(), 0);
  // A refused harvest must not promise coins either.
  EXPECT_EQ(w.hero->TrueBalance(), 0);
  EXPECT_TRUE(CoinSpawner::allCoinSpawners.empty());
}

}  // namespace
}  // namespace vostamar

/*
 * Drives a scripted wave through SpawnWave and watches `spawnRunning` and the released count,
 * covering a repeated call, a rerun, an empty wave and a disabled component. Checks made with no
 * Step after a call show that its effect is immediate.
 */
#include "waves/instant_enemy_spawn.h"

#include <gtest/gtest.h>

#include "tests/waves/special_spawner_world.h"

namespace vostamar {
namespace {

using testing::SpecialSpawnerWorld;

TEST(InstantEnemySpawn, RunsOnceAtATimeAndAgainWithFreshGold) {
  SpecialSpawnerWorld w(false);
  auto* scripted = w.h.scene().CreateGameObject("Scripted")->AddComponent<InstantEnemySpawn>();
  // The wave holds 3 units sharing 6 coins, the totals checked below.
  scripted->wave.spawns = {w.MakeSpawn(0.5f, 0.5f, 3, 6)};
  w.h.Step();
  scripted->SpawnWave();
  EXPECT_TRUE(scripted->spawnRunning);
  w.h.Step(2);
  const int early = SpecialSpawnerWorld::Released(scripted->wave);
  EXPECT_GE(early, 1);
  scripted->SpawnWave();  // during the wave: nothing restarts
  // No frame passes between the two counts, so a restart that cleared the progress would show
  // here.
  EXPECT_EQ(SpecialSpawnerWorld::Released(scripted->wave), early);
  w.h.Step(12);
  EXPECT_FALSE(scripted->spawnRunning);
  EXPECT_EQ(SpecialSpawnerWorld::Released(scripted->wave), 3);

  // Spent coins are dealt anew at the next run.
  scripted->wave.spawns[0].goldCoinsPerEnemy.assign(3, 0);
  scripted->SpawnWave();
  EXPECT_TRUE(scripted->spawnRunning);
  int coins = 0;
  // The shares were zeroed above, so a sum of 6 can only come from SpawnWave dealing them again.
  for (int c : scripted->wave.spawns[0].goldCoinsPerEnemy) coins += c;
  EXPECT_EQ(coins, 6);
  w.h.Step(12);
  // Still 3 rather than 6: the released count starts over with each run.
  EXPECT_EQ(SpecialSpawnerWorld::Released(scripted->wave), 3);
  EXPECT_FALSE(scripted->spawnRunning);
}

TEST(InstantEnemySpawn, AnEmptyWaveEndsAtOnceAndADisabledOneMayStartAgain) {
  SpecialSpawnerWorld w(false);
  auto* scripted = w.h.scene().CreateGameObject("Scripted")->AddComponent<InstantEnemySpawn>();
  w.h.Step();
  scripted->SpawnWave();
  EXPECT_FALSE(scripted->spawnRunning);
  scripted->wave.spawns = {w.MakeSpawn(5, 1, 2, 0)};
  scripted->SpawnWave();
  scripted->SetEnabled(false);  // the sequence stops with the component
  EXPECT_FALSE(scripted->spawnRunning);
  scripted->SetEnabled(true);
  scripted->SpawnWave();
  EXPECT_TRUE(scripted->spawnRunning);
}

}  // namespace
}  // namespace vostamar

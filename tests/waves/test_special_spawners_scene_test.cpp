// The special spawners' test level entered through the start-up chain and played to its end:
// the scripted spawner runs at each change of the time of day, the rhythm tower wears the
// stronghold down so that it releases its waves, and the circle enabled on day 2 joins night 2.
#include <gtest/gtest.h>

#include "combat/hp.h"
#include "core/local_gamestate.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "tests/fixtures/start_up_run.h"
#include "waves/enemy_spawner.h"
#include "waves/instant_enemy_spawn.h"
#include "waves/iron_castle_enemy_spawning.h"
#include "waves/periodically_enable_and_disable_during_enemy_spawn.h"
#include "waves/summoning_circle.h"

namespace vostamar {
namespace {

TEST(TestSpecialSpawnersScene, EverySpecialSpawnerDoesItsPart) {
  test::StartUpRun run;
  eng::Engine& engine = run.engine;
  eng::Content& content = run.content();
  eng::ScopedLogCapture log;
  run.Start("TestSpecialSpawners");

  // These are Refs because the objects may be destroyed during the match; a Ref then tests false,
  // which the checks after the loop rely on.
  eng::Ref<InstantEnemySpawn> scripted;
  eng::Ref<IronCastleEnemySpawning> stronghold;
  eng::Ref<SummoningCircle> circle;
  bool towerWasOn = false, towerWasOff = false, scriptedRan = false;
  int circleNight = -1;
  // At most 12000 frames of 1/30 s, or 400 s of game time; the loop normally ends earlier, with
  // the match.
  for (int f = 0; f < 30 * 400; ++f) {
    engine.RunFrame(1.0f / 30.0f);
    // The stronghold is looked up only while the scripted spawner is missing, so both must be
    // present in the same frame.
    if (!scripted) {
      auto found = eng::FindObjectsOfType<InstantEnemySpawn>();
      if (!found.empty()) scripted = found[0];
      auto castles = eng::FindObjectsOfType<IronCastleEnemySpawning>();
      if (!castles.empty()) stronghold = castles[0];
    }
    if (!circle) {
      auto circles = eng::FindObjectsOfType<SummoningCircle>();
      if (!circles.empty() && circles[0]->hasBeenUsedAlready) {
        circle = circles[0];
        // By day wavenumber still names the night before, so the coming night is one higher: 0 on
        // day 2 gives 1, the index of the second night.
        circleNight = EnemySpawner::instance->wavenumber + 1;
      }
    }
    // Sampled each frame, since spawnRunning may be false again by the end of the match.
    scriptedRan |= scripted && scripted->spawnRunning;
    for (auto* r : eng::FindObjectsOfType<PeriodicallyEnableAndDisableDuringEnemySpawn>())
      if (auto* tower = r->toEnableAndDisable.get()) {
        towerWasOn |= tower->enabled();
        towerWasOff |= !tower->enabled();
      }
    // PreMatch is also outside a match; without excluding it the loop could stop before the match
    // has begun.
    if (LocalGamestate::instance && !LocalGamestate::InMatch() &&
        LocalGamestate::instance->currentState != LocalGamestate::State::PreMatch)
      break;
  }
  EXPECT_EQ(content.TakeErrorCount(), 0);
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
  ASSERT_NE(LocalGamestate::instance, nullptr);
  EXPECT_EQ(LocalGamestate::instance->currentState, LocalGamestate::State::AfterMatchVictory);
  EXPECT_TRUE(scriptedRan);
  EXPECT_TRUE(towerWasOn && towerWasOff);
  ASSERT_TRUE(stronghold) << "knocked out, not destroyed";
  ASSERT_EQ(stronghold->waves.size(), 3u);
  for (const Wave& w : stronghold->waves) EXPECT_TRUE(w.HasFinished()) << "every wave released";
  ASSERT_TRUE(circle) << "the day event enabled the circle";
  EXPECT_EQ(circleNight, 1) << "on day 2, for the second night";
  ASSERT_NE(EnemySpawner::instance, nullptr);
  const Wave& second = EnemySpawner::instance->waves[1];
  // The level gives this night two spawns of its own; the rest must be the circle's.
  EXPECT_EQ(second.spawns.size(), 2u + circle->spawnsToAdd.size());
}

}  // namespace
}  // namespace vostamar

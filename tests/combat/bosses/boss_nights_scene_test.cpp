// The boss test level entered through the start-up chain and played to victory: each night
// brings its boss (mole men, the corrupt king, the keyframed boss, the ghost queen, the dragon),
// the keyframed boss changes stage, and the dragon's second stage comes out when it falls.
#include <gtest/gtest.h>

#include "combat/bosses/corrupt_king.h"
#include "combat/bosses/final_boss_dragon.h"
#include "combat/bosses/ghostqueen.h"
#include "combat/bosses/keyframed_boss.h"
#include "combat/bosses/moleman.h"
#include "combat/hp.h"
#include "core/local_gamestate.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "tests/fixtures/start_up_run.h"
#include "waves/enemy_spawner.h"

namespace vostamar {
namespace {

TEST(BossNightsScene, EachNightBringsItsBossAndTheLevelIsWon) {
  test::StartUpRun run;
  eng::Engine& engine = run.engine;
  eng::Content& content = run.content();
  eng::ScopedLogCapture log;
  run.Start("BossNights");

  // The night (1-based) in which each kind was first seen alive.
  int moleNight = 0, kingNight = 0, colossusNight = 0, queenNight = 0, dragonNight = 0;
  int colossusStage = 0;
  bool secondStage = false, digged = false;
  auto night = [] { return EnemySpawner::instance ? EnemySpawner::instance->wavenumber + 1 : 0; };
  auto firstSeen = [&](int& at, bool seen) {
    if (seen && at == 0) at = night();
  };
  for (int f = 0; f < 30 * 500; ++f) {
    engine.RunFrame(1.0f / 30.0f);
    if (f % 10 != 0) continue;  // a look three times a second is enough to see each boss
    auto moles = eng::FindObjectsOfType<Moleman>();
    firstSeen(moleNight, !moles.empty());
    for (Moleman* m : moles) digged |= m->teleportAnimRunning;
    firstSeen(kingNight, !eng::FindObjectsOfType<CorruptKingGround>().empty());
    auto colossi = eng::FindObjectsOfType<KeyframedBoss>();
    firstSeen(colossusNight, !colossi.empty());
    for (KeyframedBoss* b : colossi) colossusStage = std::max(colossusStage, b->bossStage);
    firstSeen(queenNight, !eng::FindObjectsOfType<Ghostqueen>().empty());
    firstSeen(dragonNight, !eng::FindObjectsOfType<FinalBossDragon>().empty());
    secondStage |= !eng::FindObjectsOfType<Spawn2ndStageFinalBossFx>().empty();
    if (LocalGamestate::instance && !LocalGamestate::InMatch() &&
        LocalGamestate::instance->currentState != LocalGamestate::State::PreMatch)
      break;
  }
  EXPECT_EQ(content.TakeErrorCount(), 0);
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
  ASSERT_NE(LocalGamestate::instance, nullptr);
  EXPECT_EQ(LocalGamestate::instance->currentState, LocalGamestate::State::AfterMatchVictory);
  EXPECT_EQ(moleNight, 1);
  EXPECT_TRUE(digged);
  EXPECT_EQ(kingNight, 2);
  EXPECT_EQ(colossusNight, 3);
  EXPECT_GE(colossusStage, 1);
  EXPECT_EQ(queenNight, 4);
  EXPECT_EQ(dragonNight, 5);
  EXPECT_TRUE(secondStage);
}

}  // namespace
}  // namespace vostamar

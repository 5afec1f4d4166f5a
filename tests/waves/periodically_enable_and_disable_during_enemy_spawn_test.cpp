#include "waves/periodically_enable_and_disable_during_enemy_spawn.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/waves/special_spawner_world.h"

namespace vostamar {
namespace {

using testing::SpecialSpawnerWorld;

/// The switched component.
class Lamp : public eng::Behaviour {};

TEST(PeriodicallyEnableAndDisable, FollowsTheRhythmFromTheLastDusk) {
  SpecialSpawnerWorld w;
  Lamp* lamp;
  PeriodicallyEnableAndDisableDuringEnemySpawn* rhythm;
  {
    eng::ActivationBatch batch(w.h.engine());
    eng::GameObject* tower = w.h.scene().CreateGameObject("Tower");
    lamp = tower->AddComponent<Lamp>();
    rhythm = tower->AddComponent<PeriodicallyEnableAndDisableDuringEnemySpawn>();
    rhythm->toEnableAndDisable = lamp;
    rhythm->enabledDuration = 5;
    rhythm->disabledDuration = 15;
  }
  w.h.Step();
  w.cycle->SwitchToNight();  // the clock restarts at dusk
  struct Sample {
    float at;
    bool on;
  } samples[] = {{0.5f, true}, {4.5f, true}, {5.5f, false}, {19.5f, false}, {20.5f, true}};
  for (const Sample& s : samples) {
    while (w.spawner->lastSpawnPeriodClock < s.at) w.h.Step();
    EXPECT_EQ(lamp->enabled(), s.on)
        << "at " << s.at << " s (clock " << w.spawner->lastSpawnPeriodClock << ")";
  }
  EXPECT_FLOAT_EQ(rhythm->totalTime, 20);
  // The next dusk restarts the rhythm.
  while (w.spawner->lastSpawnPeriodClock < 27.5f) w.h.Step();
  EXPECT_FALSE(lamp->enabled());
  w.cycle->SwithToDay();
  w.h.Step(8);
  w.cycle->SwitchToNight();
  w.h.Step();
  EXPECT_TRUE(lamp->enabled());
}

TEST(PeriodicallyEnableAndDisable, BadSetupsAreLoggedAndSwitchNothing) {
  struct Case {
    const char* name;
    bool spawner, target;
    float on, off;
  } cases[] = {{"no time", true, true, 0, 0},
               {"negative time", true, true, 5, -10},
               {"no spawner", false, true, 5, 5},
               {"nothing to switch", true, false, 5, 5}};
  for (const Case& c : cases) {
    SpecialSpawnerWorld w(c.spawner);
    eng::ScopedLogCapture log;
    Lamp* lamp;
    {
      eng::ActivationBatch batch(w.h.engine());
      eng::GameObject* tower = w.h.scene().CreateGameObject("Tower");
      lamp = tower->AddComponent<Lamp>();
      lamp->SetEnabled(false);
      auto* rhythm = tower->AddComponent<PeriodicallyEnableAndDisableDuringEnemySpawn>();
      if (c.target) rhythm->toEnableAndDisable = lamp;
      rhythm->enabledDuration = c.on;
      rhythm->disabledDuration = c.off;
    }
    w.h.Step(3);
    EXPECT_TRUE(log.Contains("Rhythm switch", eng::LogLevel::Error)) << c.name;
    EXPECT_FALSE(lamp->enabled()) << c.name;
  }
}

}  // namespace
}  // namespace vostamar

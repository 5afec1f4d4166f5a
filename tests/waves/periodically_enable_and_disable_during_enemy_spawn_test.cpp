#include "waves/periodically_enable_and_disable_during_enemy_spawn.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "combat/pathfind_movement_enemy.h"
#include "core/day_night_cycle.h"
#include "engine/content/instantiate.h"
#include "engine/core/log.h"
#include "engine/navigation/navigation_world.h"
#include "engine/navigation/navmesh_cut.h"
#include "engine/render/mesh_renderer.h"
#include "tests/combat/movement_test_world.h"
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

// A river between two banks, crossed by the kit's flooding ford right in front of the castle and
// by a far crossing in the west; the ford floods (its cut is on) for 12 s of every 30 from dusk.
struct FordWorld : testing::MoverWorld {
  static constexpr float kFordX = 6, kFarX = -18, kRiverHalfWidth = 3;
  FordWorld() : MoverWorld(1.0f / 30.0f) {
    world->pathBudgetMilliseconds = 1e6f;  // answered by count, not by the clock
    OpenFloor({0, 0, 10}, {44, 14});
    OpenFloor({0, 0, -10}, {44, 14});
    OpenFloor({kFordX, 0, 0}, {4, 2 * kRiverHalfWidth + 0.4f});
    OpenFloor({kFarX, 0, 0}, {4, 2 * kRiverHalfWidth + 0.4f});
    castle = Tagged({ETag::PlayerOwned, ETag::Building, ETag::CastleCenter}, {kFordX, 0, -14},
                    "Castle");
    eng::Content& content = eng::Content::Install(harness.engine(), VOSTAMAR_SOURCE_DIR "/content");
    RegisterAllGameTypes(content.types());
    eng::ActivationBatch batch(harness.engine());
    cycle = harness.scene().CreateGameObject("Cycle")->AddComponent<DayNightCycle>();
    spawner = harness.scene().CreateGameObject("Spawner")->AddComponent<EnemySpawner>();
    // A night whose one enemy is far off: it lasts, and only its clock matters here.
    spawner->waves.emplace_back(Spawn(content.LoadTemplate("templates/waves/test_enemy.json"), {},
                                      1, 0, 0, 1e6f, false));
    // The kit's ford: its cut and its flood water on the same rhythm.
    eng::GameObject* ford =
        eng::Instantiate(content.LoadTemplate("templates/level_kit/flooding_ford.json"),
                         {kFordX, 0, 0}, glm::quat(1, 0, 0, 0));
    flood = ford->GetComponent<eng::NavmeshCut>();
    water = ford->GetComponentInChildren<eng::MeshRenderer>(true);
    Build();
  }
  void StepTo(float clock) {
    while (spawner->lastSpawnPeriodClock < clock) harness.Step();
  }
  /// Where the way from the north bank to the castle crosses the river's middle line.
  float CrossingX() {
    for (int i = 0; i < 10 && !world->cutsUpToDate(); ++i) harness.Step();
    const eng::Path p = world->FindPathNow({kFordX, 0, 12}, castle->transform().position(),
                                           world->GraphMaskFromName("Enemy Units S"));
    EXPECT_FALSE(p.error) << p.errorLog;
    for (size_t i = 1; i < p.points.size(); ++i) {
      const glm::vec3 a = p.points[i - 1], b = p.points[i];
      if (a.z >= 0 && b.z < 0) return a.x + (b.x - a.x) * (a.z / (a.z - b.z));
    }
    return 1e9f;
  }
  static bool OnTheFord(const glm::vec3& p) {
    return std::fabs(p.x - kFordX) < 2.5f && std::fabs(p.z) < kRiverHalfWidth;
  }
  TaggedObject* castle = nullptr;
  DayNightCycle* cycle = nullptr;
  EnemySpawner* spawner = nullptr;
  eng::NavmeshCut* flood = nullptr;
  eng::MeshRenderer* water = nullptr;
};

TEST(PeriodicallyEnableAndDisable, TheFordFloodsFromDuskAndEnemiesCaughtOnItLeaveAndReachTheCastle) {
  FordWorld w;
  w.harness.Step();
  w.cycle->SwitchToNight();
  struct Sample {
    float at;
    bool flooded;
  } samples[] = {{0.5f, true}, {11.5f, true}, {12.5f, false}, {28.5f, false}};
  for (const Sample& s : samples) {
    w.StepTo(s.at);
    SCOPED_TRACE(::testing::Message() << "at " << s.at << " s");
    EXPECT_EQ(w.flood->enabled(), s.flooded);
    EXPECT_EQ(w.water->enabled(), s.flooded) << "the water shows while the ford is cut";
    const float x = w.CrossingX();
    if (s.flooded)
      EXPECT_NEAR(x, FordWorld::kFarX, 2.5f) << "the way goes by the far crossing";
    else
      EXPECT_NEAR(x, FordWorld::kFordX, 2.5f) << "the way goes over the ford";
  }

  // Enemies walking over the ford just before it floods again at 30 s are caught on it.
  std::vector<PathfindMovementEnemy*> enemies;
  for (const glm::vec3& at : {glm::vec3(5.2f, 0, 2.2f), glm::vec3(6.8f, 0, 1.5f),
                              glm::vec3(6, 0, 3.6f)}) {
    enemies.push_back(w.Enemy(at, [&](PathfindMovementEnemy& m) {
      m.targetPriorities = {testing::MoverWorld::Rule({ETag::CastleCenter}, 1000)};
      m.movementSpeed = 2;
      m.recalculatePathInterval = 0.5f;
    }));
  }
  w.StepTo(30.1f);
  ASSERT_TRUE(w.flood->enabled());
  int caught = 0;
  for (PathfindMovementEnemy* e : enemies) caught += FordWorld::OnTheFord(e->transform().position());
  EXPECT_GE(caught, 2) << "enemies were on the ford as it flooded";
  EXPECT_NEAR(w.CrossingX(), FordWorld::kFarX, 2.5f) << "flooded again at 30 s";
  // They leave the flooded ford within a few seconds and never step back while it is flooded.
  w.StepTo(33);
  bool backOnTheFord = false;
  while (w.spawner->lastSpawnPeriodClock < 41.5f) {
    for (PathfindMovementEnemy* e : enemies)
      backOnTheFord = backOnTheFord || FordWorld::OnTheFord(e->transform().position());
    w.harness.Step();
  }
  EXPECT_FALSE(backOnTheFord);
  // And every one of them reaches the castle, by whichever way is open.
  const bool arrived = w.StepUntil(
      [&] {
        for (PathfindMovementEnemy* e : enemies) {
          const glm::vec3 p = e->transform().position() - w.castle->transform().position();
          if (std::sqrt(p.x * p.x + p.z * p.z) > 3) return false;
        }
        return true;
      },
      60);
  EXPECT_TRUE(arrived);
}

}  // namespace
}  // namespace vostamar

// Freifort's stronghold raided as a player would: by day the portcullis at the top of the ramp
// keeps the hero's side out of the yard; at dusk it opens, soldiers sent up the ramp break the
// yard's gate (its garrison comes out) and wear the stronghold down, which releases its three
// waves as it falls below three quarters, half and a quarter; at dawn the stronghold is switched
// off before the dawn's kill of the enemies, and the hero and the soldiers stand where they
// started.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "combat/hp.h"
#include "combat/pathfind_movement_playerunit.h"
#include "core/day_night_cycle.h"
#include "core/tag_manager.h"
#include "core/tagged_object.h"
#include "core/tie_breaker.h"
#include "economy/player_movement.h"
#include "engine/content/content.h"
#include "engine/content/instantiate.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/input/input_system.h"
#include "engine/navigation/navigation_world.h"
#include "tests/fixtures/start_up_run.h"
#include "waves/enemy_spawner.h"
#include "waves/instant_enemy_spawn.h"
#include "waves/iron_castle_enemy_spawning.h"

namespace vostamar {
namespace {

float Flat(const glm::vec3& a, const glm::vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

int Released(const Wave& w) {
  int n = 0;
  for (const Spawn& s : w.spawns) n += s.SpawnedUnits();
  return n;
}

// Whether a walker of `graph` gets from the foot of the ramp into the yard behind the keep.
bool ReachesTheYard(eng::NavigationWorld& nav, const char* graph) {
  const glm::vec3 foot(0, 0, 19), yard(0, 3, 41);
  const eng::GraphMask mask = nav.GraphMaskFromName(graph);
  eng::NearestConstraint c;
  c.graphMask = mask;
  const eng::NearestResult from = nav.GetNearest(foot, c);
  if (!from.found) return false;
  const eng::Path path = nav.FindPathNow(from.position, yard, mask);
  return !path.error && !path.points.empty() && Flat(path.points.back(), yard) < 1.5f;
}

TEST(FreifortStronghold, SoldiersThroughTheOpenedPortcullisReleaseItsThreeWavesAndDawnBringsAllHome) {
  test::StartUpRun run;
  eng::Engine& engine = run.engine;
  eng::InputSystem::Install(engine, VOSTAMAR_SOURCE_DIR "/content/input");
  run.Start("Freifort");
  ReverseSiegeManager* siege = nullptr;
  for (int f = 0; f < 1200 && !siege; ++f) {
    engine.RunFrame(1.0f / 60.0f);
    eng::Scene* active = engine.scenes().GetActiveScene();
    if (active && active->name() == "Freifort") {
      auto found = eng::FindObjectsOfType<ReverseSiegeManager>();
      if (!found.empty()) siege = found[0];
    }
  }
  ASSERT_NE(siege, nullptr);
  for (int f = 0; f < 5; ++f) engine.RunFrame(1.0f / 60.0f);
  DayNightCycle* cycle = DayNightCycle::instance.get();
  EnemySpawner* spawner = EnemySpawner::instance.get();
  auto* nav = engine.GetModule<eng::NavigationWorld>();
  ASSERT_TRUE(cycle && spawner && nav && TagManager::instance);
  eng::GameObject* blocker = siege->uphillBlocker.get();
  ASSERT_EQ(siege->enemyBaseSetups.size(), 1u);
  eng::GameObject* base = siege->enemyBaseSetups[0].get();
  ASSERT_TRUE(blocker && base);
  const auto strongholds = eng::FindObjectsOfType<IronCastleEnemySpawning>(true);
  const auto garrisons = eng::FindObjectsOfType<InstantEnemySpawn>(true);
  ASSERT_EQ(strongholds.size(), 1u);
  ASSERT_EQ(garrisons.size(), 1u);
  IronCastleEnemySpawning& stronghold = *strongholds[0];
  InstantEnemySpawn& garrison = *garrisons[0];
  Hp* keep = stronghold.hp.get();
  ASSERT_NE(keep, nullptr);

  // By day the yard is shut to the hero's side, open to the enemies' walkers.
  EXPECT_TRUE(blocker->activeSelf());
  EXPECT_FALSE(base->activeInHierarchy()) << "the stronghold fights only at night";
  EXPECT_FALSE(ReachesTheYard(*nav, "Ground"));
  EXPECT_TRUE(ReachesTheYard(*nav, "Enemy Units S"));
  EXPECT_TRUE(ReachesTheYard(*nav, "Enemy Units L"));

  // Six soldiers at the foot of the ramp, kept standing so the yard's defenders cannot end the
  // raid; the night's beach enemies held back, and the night left open, so only the stronghold
  // releases enemies.
  std::vector<PathfindMovementPlayerunit*> soldiers;
  const eng::Template soldier = run.content().LoadTemplate("templates/units/soldier.json");
  ASSERT_TRUE(soldier.valid());
  for (int i = 0; i < 6; ++i) {
    eng::GameObject* s =
        eng::Instantiate(soldier, glm::vec3(-2.5f + i, 0, 19), glm::quat(1, 0, 0, 0));
    ASSERT_NE(s, nullptr);
    soldiers.push_back(s->GetComponent<PathfindMovementPlayerunit>());
    ASSERT_NE(soldiers.back(), nullptr);
  }
  for (Spawn& s : spawner->waves[0].spawns) s.delay = 1e6f;
  cycle->automatedNighttime = false;
  engine.RunFrame(1.0f / 60.0f);
  std::vector<glm::vec3> homes;
  for (PathfindMovementPlayerunit* s : soldiers) {
    homes.push_back(s->HomePositionOriginal());
    EXPECT_LT(Flat(homes.back(), s->transform().position()), 0.01f);
    s->GetComponent<Hp>()->invulnerable = true;
  }
  // A smaller stronghold, so the raid is short; its thresholds are shares of its maximum.
  keep->maxHp = keep->hp = 1000;

  cycle->SwitchToNight();
  engine.RunFrame(1.0f / 60.0f);
  EXPECT_FALSE(blocker->activeSelf()) << "the road opens at dusk";
  EXPECT_TRUE(base->activeInHierarchy());
  EXPECT_TRUE(ReachesTheYard(*nav, "Ground"));
  TaggedObject* hero = TagManager::instance->Players().empty() ? nullptr
                                                               : TagManager::instance->Players()[0];
  ASSERT_NE(hero, nullptr);
  hero->GetComponent<PlayerMovement>()->TeleportTo({-12, 3, 41});
  for (PathfindMovementPlayerunit* s : soldiers) s->SetHomePosition({0, 3, 32.4f});

  constexpr float kThreshold[IronCastleEnemySpawning::kWaveCount] = {0.75f, 0.5f, 0.25f};
  float releasedAt[IronCastleEnemySpawning::kWaveCount] = {-1, -1, -1};
  bool early = false, soldierInYard = false, garrisonOut = false;
  for (int f = 0; f < 20 * 150 && releasedAt[2] < 0; ++f) {
    engine.RunFrame(1.0f / 20.0f);
    const float share = keep->hp / keep->maxHp;
    for (int i = 0; i < IronCastleEnemySpawning::kWaveCount; ++i) {
      const int out = Released(stronghold.waves[static_cast<size_t>(i)]);
      if (share >= kThreshold[i] && out > 0) early = true;
      if (out > 0 && releasedAt[i] < 0) releasedAt[i] = share;
    }
    for (PathfindMovementPlayerunit* s : soldiers) soldierInYard |= s->transform().position().z > 31.5f;
    garrisonOut |= Released(garrison.wave) > 0;
  }
  EXPECT_TRUE(soldierInYard) << "through the opened portcullis";
  EXPECT_TRUE(garrisonOut) << "the yard's gate fell and its garrison came out";
  EXPECT_FALSE(early) << "no wave before its threshold";
  for (int i = 0; i < IronCastleEnemySpawning::kWaveCount; ++i) {
    EXPECT_LT(releasedAt[i], kThreshold[i]) << "wave " << i;
    EXPECT_GT(releasedAt[i], kThreshold[i] - 0.1f) << "wave " << i << " as its threshold passed";
  }

  // Dawn: the stronghold leaves the field before the kill of the enemies, so it stands worn as
  // the soldiers left it; the hero and the soldiers are back, the portcullis shut.
  const float worn = keep->hp;
  ASSERT_GT(worn, 0);
  cycle->SwithToDay();
  for (int f = 0; f < 60 * 5 && !cycle->afterSunrise; ++f) engine.RunFrame(1.0f / 60.0f);
  ASSERT_TRUE(cycle->afterSunrise);
  EXPECT_FALSE(base->activeInHierarchy());
  EXPECT_TRUE(blocker->activeSelf());
  EXPECT_FLOAT_EQ(keep->hp, worn) << "untouched by the dawn's kill";
  EXPECT_LT(Flat(hero->transform().position(), siege->playerStartPos), 0.5f);
  EXPECT_LT(Flat(siege->playerStartPos, {0, 0, -15}), 0.5f) << "where the hero entered the map";
  for (size_t i = 0; i < soldiers.size(); ++i) {
    EXPECT_LT(Flat(soldiers[i]->transform().position(), homes[i]), 0.5f) << "soldier " << i;
    EXPECT_EQ(soldiers[i]->HomePosition(), homes[i]);
  }
}

}  // namespace
}  // namespace vostamar

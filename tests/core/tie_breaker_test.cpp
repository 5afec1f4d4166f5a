// The stalemate breaker (quiet time, what resets it, wearing down only what can die) and the
// reverse siege's dawn.
#include "core/tie_breaker.h"

#include <gtest/gtest.h>

#include "combat/hp.h"
#include "combat/pathfind_movement_playerunit.h"
#include "core/tagged_object.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "tests/core/tag_test_world.h"
#include "waves/enemy_spawner.h"

namespace vostamar {
namespace {

// Quarter-second steps fed by hand take the breaker through dusk, quiet time, wearing down and
// dawn, while a disabled spawner supplies the enemy count it reads. The fixture's scene steps once
// before the breaker is disabled, so the component has started but later scene steps don't advance
// its clock. Changes to the count, the building or the bosses are made between runs to see whether
// the quiet time starts over. The reverse siege test stands apart: it builds its own world and
// calls the manager's dusk and dawn hooks in the order of a real night.
struct TieBreakerTest : ::testing::Test {
  testing::TagWorld w;
  EnemySpawner* spawner = nullptr;
  TieBreaker* breaker = nullptr;
  Hp* building = nullptr;
  void SetUp() override {
    eng::ScopedLogCapture quiet;
    spawner = w.harness.scene().CreateGameObject("Spawner")->AddComponent<EnemySpawner>();
    spawner->SetEnabled(false);  // the test sets the count it would measure
    building = w.GiveHp(w.Add({ETag::PlayerOwned, ETag::Building}, {0, 0, 0}, "Tower"), 100, 100);
    building->getsKnockedOutInsteadOfDying = true;
    breaker = w.harness.scene().CreateGameObject("Breaker")->AddComponent<TieBreaker>();
    w.harness.Step();
    breaker->SetEnabled(false);  // stepped by hand
  }
  // The enemy count is raised here because the spawner is disabled and nothing else keeps it.
  // Enemies created without this helper must raise it themselves.
  Hp* Enemy(const char* name, bool invulnerable = false) {
    Hp* h = w.GiveHp(w.Add({ETag::EnemyOwned}, {5, 0, 0}, name), 100, 100);
    h->invulnerable = invulnerable;
    ++spawner->numberOfEnemiesOnTheMap;
    return h;
  }
  // Adding 0.5 before the cast rounds to the nearest whole step, so 30.25 s gives 121 steps even
  // if the product falls slightly short. Quarter seconds are exact in binary, so the 30 s limit
  // can be tested to the step.
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 4 + 0.5f); ++i) breaker->Step(0.25f);
  }
};

TEST_F(TieBreakerTest, AQuietNightWearsDownTheFirstEnemyThatCanDie) {
  Hp* undying = Enemy("Undying", true);
  // Listed before the mortal enemy and without an Hp, so the breaker has to pass over it as well
  // as the invulnerable one.
  w.Add({ETag::EnemyOwned, ETag::AUTO_Alive}, {6, 0, 0}, "No hit points");
  ++spawner->numberOfEnemiesOnTheMap;
  Hp* mortal = Enemy("Mortal");
  Hp* next = Enemy("Next");
  EXPECT_EQ(breaker->mustHaveBuildings, (std::vector<ETag>{ETag::Building, ETag::AUTO_Alive}));

  breaker->OnDusk();
  // These 121 steps add up to 30.25 s but only 30 s of quiet, so one step does not count. Step 122
  // then crosses the limit.
  Run(30.25f);
  EXPECT_FALSE(breaker->tieBreakingActive) << "exactly 30 s is not yet more than 30 s";
  Run(0.25f);
  EXPECT_TRUE(breaker->tieBreakingActive);
  // Four steps of 0.25 s at 10 per second take 10 points, from 100 to 90. The step that switched
  // the breaker on therefore did no damage itself.
  Run(1);
  EXPECT_FLOAT_EQ(mortal->hp, 90) << "10 per second on the first that can die";
  EXPECT_FLOAT_EQ(undying->hp, 100);
  EXPECT_FLOAT_EQ(next->hp, 100);

  // Counts changing no longer stop it; when one dies, the next is worn down.
  spawner->numberOfEnemiesOnTheMap = 1;
  // Another 36 steps of 2.5 points take the remaining 90. The killing step leaves the next enemy
  // alone, which is why that one stands at exactly 90 a second later.
  Run(9);
  EXPECT_FALSE(mortal->Alive());
  Run(1);
  EXPECT_FLOAT_EQ(next->hp, 90);

  breaker->OnDawn_BeforeSunrise();
  Run(1);
  EXPECT_FLOAT_EQ(next->hp, 90) << "dawn ends it";
}

TEST_F(TieBreakerTest, DeathsFallenBuildingsAndBossesKeepTheNightGoing) {
  Enemy("Raider");
  struct Case {
    const char* name;
    std::function<void()> change;
  };
  TaggedObject* boss = nullptr;
  // The order matters, since the cases share one world: the building must fall before it can be
  // revived, and the boss comes last because it stays and blocks the breaker from then on.
  const Case cases[] = {
      {"an enemy died", [&] { --spawner->numberOfEnemiesOnTheMap; }},
      {"a building fell", [&] { building->TakeDamage(1000, nullptr, false, false); }},
      {"the building stood up again", [&] { building->Revive(true, 1); }},
      {"a boss came", [&] { boss = w.Add({ETag::EnemyOwned, ETag::Boss}, {9, 0, 0}, "Boss"); }},
  };
  for (const Case& c : cases) {
    breaker->OnDusk();
    // 29 s before the change and 2 s after it make 31 s, enough to start the breaker if the change
    // did not reset the quiet time.
    Run(29);
    c.change();
    Run(2);
    EXPECT_FALSE(breaker->tieBreakingActive) << c.name;
  }
  Run(60);
  EXPECT_FALSE(breaker->tieBreakingActive) << "never while a boss is about";
  // The boss goes and the scene steps before counting resumes. The next run is 122 steps, the same
  // number that first switched the breaker on in the quiet night test.
  eng::Destroy(&boss->gameObject());
  w.harness.Step();
  Run(30.5f);
  EXPECT_TRUE(breaker->tieBreakingActive);
}

TEST_F(TieBreakerTest, NothingCountsWhileSpawningOrByDayAndNobodyLeftIsNoFault) {
  spawner->spawningInProgress = true;
  breaker->OnDusk();
  Run(40);
  EXPECT_FALSE(breaker->tieBreakingActive);
  // The clock stays at zero during spawning, so the 40 s are not saved up for the moment when
  // spawning ends.
  EXPECT_FLOAT_EQ(breaker->timeupForTieBreaker, 0);
  spawner->spawningInProgress = false;
  breaker->OnDawn_BeforeSunrise();
  Run(40);
  EXPECT_FALSE(breaker->tieBreakingActive) << "by day it only waits";
  breaker->OnDusk();
  Run(31);
  EXPECT_TRUE(breaker->tieBreakingActive);
  // The breaker can be active with no target, so callers of this lookup must handle null.
  EXPECT_EQ(breaker->EnemyToWearDown(), nullptr);
  Run(1);  // with nobody left it does nothing
}

TEST(ReverseSiege, AtSunriseTheHeroAndEveryUnitStandWhereTheyStarted) {
  testing::TagWorld w;
  TaggedObject* hero = w.Add({ETag::Player}, {1, 0, 2}, "Hero");
  PathfindMovementPlayerunit* unit = nullptr;
  {
    // The batch holds back activation until the scope closes, so the soldier already has its
    // position, tags and movement component when it wakes.
    eng::ActivationBatch batch(w.harness.engine());
    eng::GameObject* go = w.harness.scene().CreateGameObject("Soldier");
    go->transform().SetPosition({4, 0, 4});
    go->AddComponent<TaggedObject>()->tags = {ETag::PlayerOwned, ETag::PlayerUnit};
    unit = go->AddComponent<PathfindMovementPlayerunit>();
  }
  eng::GameObject* blocker = w.harness.scene().CreateGameObject("Blocker");
  eng::GameObject* base = w.harness.scene().CreateGameObject("Base");
  auto* siege = w.harness.scene().CreateGameObject("Siege")->AddComponent<ReverseSiegeManager>();
  siege->uphillBlocker = eng::Ref<eng::GameObject>(blocker);
  siege->enemyBaseSetups = {eng::Ref<eng::GameObject>(base)};
  blocker->SetActive(false);
  // The first step brings the daytime state: the blocker, switched off just above, comes back on
  // and the enemy base is hidden.
  w.harness.Step();
  EXPECT_TRUE(blocker->activeSelf());
  EXPECT_FALSE(base->activeSelf());

  siege->OnDusk();
  EXPECT_FALSE(blocker->activeSelf());
  base->SetActive(true);
  // The hero, the unit, its home and its hold order are all changed after dusk, so each must be
  // restored separately. Resetting the position alone would leave the unit with a home at (14, 0,
  // 14).
  hero->transform().SetPosition({20, 0, 20});
  unit->transform().SetPosition({15, 0, 15});
  unit->SetHomePosition({14, 0, 14});
  unit->HoldPosition(true);
  // Dawn comes in two parts: the base is hidden before sunrise, while the blocker and the starting
  // positions are checked after the second call.
  siege->OnDawn_BeforeSunrise();
  EXPECT_FALSE(base->activeSelf());
  siege->OnDawn_AfterSunrise();
  EXPECT_TRUE(blocker->activeSelf());
  EXPECT_EQ(hero->transform().position(), glm::vec3(1, 0, 2));
  EXPECT_EQ(unit->transform().position(), glm::vec3(4, 0, 4));
  EXPECT_EQ(unit->HomePosition(), glm::vec3(4, 0, 4));
  EXPECT_FALSE(unit->HoldPosition());
}

}  // namespace
}  // namespace vostamar

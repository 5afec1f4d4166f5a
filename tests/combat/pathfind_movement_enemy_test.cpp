// The enemy mover: start-up, target choice, path answers and the backup graph, re-planning,
// per-frame steering, stuck escape, slows, and the frames and answers it must survive.
#include "combat/pathfind_movement_enemy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "combat/hp.h"
#include "core/perk_system/perk_manager.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "tests/combat/movement_test_world.h"
#include "waves/enemy_spawner.h"

namespace vostamar {
namespace {

using testing::MoverWorld;

// Tests the mover in two ways: by calling FindMoveToTarget, OnPathComplete or RequestPath and
// reading the result, or by writing a path by hand and stepping the engine to watch the steering.
// Quiet starts an enemy and then puts its timed re-planning out of reach, so a path or request
// count changes only through what the test sets off. Where a hand-written path is to be walked,
// seekToTargetPos is set to match its end. The random seed and the fixed frame time keep runs
// repeatable, while global state such as the time scale, equipped perks and the spawn counter has
// to be put back by the test that changes it.
bool Finite(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Leaves height out, so snapping an enemy to the floor does not change the distance: (0, 5, 0) to
// (3, 0, 4) gives 5.
float Horizontal(const glm::vec3& a, const glm::vec3& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
}

// The test framework makes a new fixture for each test, so enemies, targets and graphs do not
// carry over. The open floor lies on both layers, which leaves the choice of graph to the mover's
// own rules and not to the terrain.
struct EnemyMoverTest : ::testing::Test {
  MoverWorld w;
  void SetUp() override {
    eng::Random::InitState(7);
    w.OpenFloor({0, 0, 0}, {40, 40});
    // Must come after the floors and before any enemy: an enemy's first frame already snaps it to
    // the built graph.
    w.Build();
  }
  /// An enemy that does not re-plan by itself during the test.
  PathfindMovementEnemy* Quiet(const glm::vec3& at,
                               const std::function<void(PathfindMovementEnemy&)>& setup = {}) {
    PathfindMovementEnemy* e = w.Enemy(at, setup);
    // Set after the start frame, because start-up gives the cooldown its own value. A million
    // seconds outlasts any test here; RequestPath and a first hit from the hero still send
    // requests.
    e->recalculatePathCooldown = 1e6f;
    return e;
  }
};

// ---- Start-up ---------------------------------------------------------------------------------

TEST_F(EnemyMoverTest, StartStaggersRequestsOffsetsHomeAndExcludesCommandedUnits) {
  // Placed 2 units above the floor, so that the snapped position and the remembered home differ
  // and can be told apart below.
  PathfindMovementEnemy* e = w.Enemy({3, 2, 4}, [](PathfindMovementEnemy& m) {
    m.keepDistanceOf = 3;
    m.recalculatePathInterval = 2;
    m.targetPriorities = {MoverWorld::Rule({ETag::PlayerUnit}, 50),
                          MoverWorld::Rule({ETag::Building}, 50)};
  });
  EXPECT_FLOAT_EQ(e->keepDistanceOfSQR, 9);
  EXPECT_GE(e->pathStaggerOffset, 0);
  // The stagger lies in [0, interval), here [0, 2), which spreads the requests of many enemies
  // over the interval.
  EXPECT_LT(e->pathStaggerOffset, 2);
  // The next enemy to start takes another place of the interval, whatever was made between.
  for (int i = 0; i < 5; ++i) w.harness.scene().CreateGameObject("unrelated");
  PathfindMovementEnemy* next = w.Enemy({-3, 0, 4}, [](PathfindMovementEnemy& m) {
    m.recalculatePathInterval = 2;
  });
  // With the same interval of 2, two enemies started one after the other must be more than 0.2 s
  // apart, and the five unrelated objects must not upset that.
  EXPECT_GT(std::fabs(next->pathStaggerOffset - e->pathStaggerOffset), 0.2f);
  // The start frame may already have taken one delta off the cooldown, so it is added back before
  // comparing. The upper bound is one interval plus the stagger.
  EXPECT_GE(e->recalculatePathCooldown + w.harness.delta, e->pathStaggerOffset);
  EXPECT_LE(e->recalculatePathCooldown, 2 + e->pathStaggerOffset);
  EXPECT_LE(std::fabs(e->homeOffset.x), 0.5f);
  EXPECT_LE(std::fabs(e->homeOffset.z), 0.5f);
  EXPECT_EQ(e->homeOffset.y, 0);
  EXPECT_NEAR(e->transform().position().y, 0, 0.3f) << "snapped onto the floor";
  // The height of 2 survives here although the enemy now stands near 0, so home is the placed
  // position and not the snapped one.
  EXPECT_EQ(e->HomePosition(), glm::vec3(3, 2, 4)) << "home is where it was placed";
  // The rules were set up without exclusions, so the single entry found in each was added by
  // start-up.
  for (const TargetPriority& rule : e->targetPriorities) {
    ASSERT_EQ(rule.mayNotHaveTags.size(), 1u);
    EXPECT_EQ(rule.mayNotHaveTags[0], ETag::AUTO_Commanded);
  }
  EXPECT_EQ(e->graphMaskOriginal, w.world->GraphMaskFromName("Ground"));
  // No backup graph was named, so the mask stays empty.
  EXPECT_TRUE(e->graphMaskBackup.empty());
}

TEST_F(EnemyMoverTest, EveryOtherMeleeEnemyStartsOnTheBackupGraph) {
  struct Case {
    int spawnedThisWave;
    bool melee;
    bool onBackup;
  };
  // Both conditions are needed: count 3 is odd and melee, so it goes to the backup; count 4 is
  // even and stays; count 3 without the melee tag stays as well.
  for (const Case c : {Case{3, true, true}, Case{4, true, false}, Case{3, false, false}}) {
    // The counter is static and read during start-up, so it must be set before the enemy is made.
    EnemySpawner::totalEnemiesSpawnedThisWave = c.spawnedThisWave;
    std::vector<ETag> tags{ETag::EnemyOwned};
    if (c.melee) tags.push_back(ETag::MeeleFighter);
    PathfindMovementEnemy* e = w.Enemy(
        {0, 0, 0}, [](PathfindMovementEnemy& m) { m.backupMovementGraph = "Backup"; }, true, tags);
    EXPECT_EQ(e->graphMaskBackup, w.world->GraphMaskFromName("Backup"));
    // Going to the backup means that the original mask is replaced by the backup mask; the backup
    // mask itself is filled in all three cases.
    EXPECT_EQ(e->graphMaskOriginal == e->graphMaskBackup, c.onBackup)
        << c.spawnedThisWave << (c.melee ? " melee" : " ranged");
  }
  // The static counter outlives this fixture and would change the graph of melee enemies in later
  // tests.
  EnemySpawner::totalEnemiesSpawnedThisWave = 0;
}

TEST_F(EnemyMoverTest, IceMagicMakesSlowsLongerAndSlower) {
  auto ice = std::make_shared<EquippablePerk>();
  auto* perks = w.harness.scene().CreateGameObject("Perks")->AddComponent<PerkManager>();
  perks->iceMagic = ice;
  // Equipped before the enemy exists, because the slow values are worked out when it starts.
  PerkManager::SetEquipped(ice, true);
  PathfindMovementEnemy* e = Quiet({-15, 0, 0});
  // 0.33 * 0.75 = 0.2475 of the normal speed.
  EXPECT_FLOAT_EQ(e->speedWhenSlowed, 0.33f * 0.75f);
  EXPECT_FLOAT_EQ(e->slowDurationMulti, 2);
  e->path = {{-15, 0, 0}, {15, 0, 0}};  // slow time runs out only while the enemy walks
  e->seekToTargetPos = {15, 0, 0};
  e->Slow(1);
  w.harness.StepSeconds(1.5f);
  EXPECT_TRUE(e->IsSlowed()) << "a 1 s slow lasts 2 s";
  // 1.5 s and 0.6 s make 2.1 s, just past the doubled duration of 2 s.
  w.harness.StepSeconds(0.6f);
  EXPECT_FALSE(e->IsSlowed());
  // The equipped state is reached through static calls, so it is taken back for the tests that
  // follow.
  PerkManager::SetEquipped(ice, false);
}

// ---- Target choice ----------------------------------------------------------------------------

TEST_F(EnemyMoverTest, TargetChoiceTakesHeroAggroThenRulesInOrderThenHome) {
  PathfindMovementEnemy* e = Quiet({0, 0, 0}, [](PathfindMovementEnemy& m) {
    // Buildings come before units here, while the test adds the unit first, so rule order and
    // order of creation cannot be confused.
    m.targetPriorities = {MoverWorld::Rule({ETag::Building}, 50),
                          MoverWorld::Rule({ETag::PlayerUnit}, 50)};
  });
  const glm::vec3 home = e->HomePosition() + e->homeOffset;

  // Nothing in range: home plus the offset.
  EXPECT_EQ(e->FindMoveToTarget(), home);
  EXPECT_TRUE(e->currentlyWalkingHome);
  EXPECT_EQ(e->SeekToTargetObj(), nullptr);
  EXPECT_EQ(e->TargetPrio(), nullptr);

  // A unit answers the second rule; a commanded unit is never a target.
  w.Tagged({ETag::PlayerUnit, ETag::AUTO_Commanded}, {1, 0, 0}, "commanded");
  TaggedObject* unit = w.Tagged({ETag::PlayerUnit}, {0, 0, 6}, "unit");
  // The commanded unit is only 1 unit away and must be passed over for the one at 6.
  EXPECT_EQ(e->FindMoveToTarget(), glm::vec3(0, 0, 6));
  EXPECT_EQ(e->SeekToTargetObj(), unit);
  EXPECT_EQ(e->TargetPrio(), &e->targetPriorities[1]);
  EXPECT_FALSE(e->currentlyWalkingHome);

  // The first rule wins over a nearer answer of the second.
  TaggedObject* house = w.Tagged({ETag::Building}, {-8, 0, 0}, "house");
  e->FindMoveToTarget();
  // The house is 8 away and the unit 6: distance decides within a rule, not between rules.
  EXPECT_EQ(e->SeekToTargetObj(), house);
  EXPECT_FALSE(e->currentlyChasingPlayer);

  // A hit from the hero puts the hero first while the aggro lasts.
  TaggedObject* hero = w.Tagged({ETag::Player}, {4, 0, -4}, "hero");
  e->GetAgroFromObject(w.Tagged({ETag::PlayerUnit}, {2, 0, 2}, "unit hitting"));
  EXPECT_EQ(e->remainingPlayerAgroTime, 0) << "only the hero draws aggro";
  e->GetAgroFromObject(hero);
  EXPECT_FLOAT_EQ(e->remainingPlayerAgroTime, 5);
  // Nothing has asked for a path so far, so the count is exactly this request; the hit from the
  // unit added none.
  EXPECT_EQ(e->pathRequestCount(), 1) << "a first hit re-plans at once";
  EXPECT_EQ(e->FindMoveToTarget(), glm::vec3(4, 0, -4));
  EXPECT_TRUE(e->currentlyChasingPlayer);
  EXPECT_EQ(e->SeekToTargetObj(), hero);
  e->GetAgroFromObject(hero);
  EXPECT_EQ(e->pathRequestCount(), 1) << "already chasing: no new request";

  // Aggro runs out, and the rules answer again.
  w.harness.StepSeconds(5.1f);
  // 5.1 s is just past the 5 s of aggro. The hero still stands nearer than the house, but no rule
  // names him.
  EXPECT_LE(e->remainingPlayerAgroTime, 0);
  e->FindMoveToTarget();
  EXPECT_EQ(e->SeekToTargetObj(), house);
}

TEST_F(EnemyMoverTest, AKnockedOutHeroIsNotChasedButTheAggroStillRunsDown) {
  PathfindMovementEnemy* e = Quiet({0, 0, 0});
  TaggedObject* hero = w.Tagged({ETag::Player}, {4, 0, 0}, "hero");
  Hp* heroHp = hero->gameObject().AddComponent<Hp>();
  heroHp->getsKnockedOutInsteadOfDying = true;
  w.harness.Step();
  // Set to zero after a frame has run, so that the start-up of Hp is already over and cannot
  // interfere with the value.
  heroHp->hp = 0;
  e->GetAgroFromObject(hero);
  const glm::vec3 target = e->FindMoveToTarget();
  EXPECT_FALSE(e->currentlyChasingPlayer);
  EXPECT_TRUE(e->currentlyWalkingHome);
  EXPECT_EQ(target, e->HomePosition() + e->homeOffset);
  const float before = e->remainingPlayerAgroTime;
  w.harness.StepSeconds(1);
  // The countdown does not depend on a chase: a second of walking home must take at least 0.9 s
  // off it.
  EXPECT_LT(e->remainingPlayerAgroTime, before - 0.9f);
}

TEST_F(EnemyMoverTest, ARuleThatFindsTheHeroCountsAsAChase) {
  PathfindMovementEnemy* e = Quiet({0, 0, 0}, [](PathfindMovementEnemy& m) {
    // No hit is dealt in this test, so the chase flag can only come from the target the rule
    // finds.
    m.targetPriorities = {MoverWorld::Rule({ETag::Player}, 10)};
  });
  w.Tagged({ETag::Player}, {3, 0, 0}, "hero");
  e->FindMoveToTarget();
  EXPECT_TRUE(e->currentlyChasingPlayer);
}

// ---- Path answers and the backup graph --------------------------------------------------------

TEST_F(EnemyMoverTest, FirstAnswersAreTakenOrSentToTheBackupGraph) {
  const glm::vec3 target(10, 0, 0);
  const std::vector<glm::vec3> old{{0, 0, 0}, {1, 0, 0}};
  struct Case {
    const char* name;
    bool backupNamed;
    bool error;
    std::vector<glm::vec3> points;
    bool taken;
    bool backupRequested;
  };
  // The end of the answer is measured against the requested target (10, 0, 0). Ending at z = 1 is
  // exactly 1 away and is taken; 1.01 is too far and goes to the backup. Without a backup even an
  // end 5 units short is taken, since no second graph can be asked, but an error is refused in
  // either case.
  const std::vector<Case> cases{
      {"reaches", true, false, {{0, 0, 0}, {10, 0, 1}}, true, false},
      {"ends just 1 away", true, false, {{0, 0, 0}, {10, 0, 1.0f}}, true, false},
      {"ends beyond 1", true, false, {{0, 0, 0}, {10, 0, 1.01f}}, false, true},
      {"no points", true, false, {}, false, true},
      {"error", true, true, {{0, 0, 0}, {10, 0, 0}}, false, true},
      {"error, no backup", false, true, {{0, 0, 0}, {10, 0, 0}}, false, false},
      {"short, no backup", false, false, {{0, 0, 0}, {5, 0, 0}}, true, false},
  };
  for (const Case& c : cases) {
    PathfindMovementEnemy* e = Quiet({0, 0, 0}, [&](PathfindMovementEnemy& m) {
      if (c.backupNamed) m.backupMovementGraph = "Backup";
    });
    e->path = old;
    // OnPathComplete is called without a request having been made, so the target it measures
    // against has to be filled in by hand.
    e->storeRequestedTargetPos = target;
    eng::Path answer;
    answer.error = c.error;
    answer.points = c.points;
    // Counted as a difference, so only a request sent from within OnPathComplete shows up.
    const int requests = e->pathRequestCount();
    // The false marks an answer from the first graph; only such an answer may lead to a backup
    // request.
    e->OnPathComplete(answer, false);
    EXPECT_EQ(e->Path() == c.points, c.taken) << c.name;
    if (!c.taken) {
      EXPECT_EQ(e->Path(), old) << c.name << ": the old path stays";
    }
    EXPECT_EQ(e->pathRequestCount() - requests, c.backupRequested ? 1 : 0) << c.name;
    eng::Destroy(&e->gameObject());
  }
}

TEST_F(EnemyMoverTest, BackupAnswersAreTakenUnlessTheyErr) {
  PathfindMovementEnemy* e =
      Quiet({0, 0, 0}, [](PathfindMovementEnemy& m) { m.backupMovementGraph = "Backup"; });
  e->path = {{0, 0, 0}, {1, 0, 0}};
  // Starts at 1 so that the reset to 0 by the accepted path can be seen.
  e->nextPathPointIndex = 1;
  eng::Path failed;
  failed.error = true;
  // The failed answer carries usable points on purpose: the error flag alone must cause the
  // refusal.
  failed.points = {{0, 0, 0}, {3, 0, 0}};
  e->OnPathComplete(failed, true);
  EXPECT_EQ(e->Path().back(), glm::vec3(1, 0, 0));
  eng::Path shortOne;
  shortOne.points = {{0, 0, 0}, {3, 0, 0}};
  e->OnPathComplete(shortOne, true);
  EXPECT_EQ(e->Path(), shortOne.points) << "a backup path is taken even when short";
  EXPECT_EQ(e->nextPathPointIndex, 0);
}

TEST(EnemyMoverBackupGraph, ATargetBeyondTheGroundWallIsReachedOnTheBackupGraph) {
  eng::Random::InitState(3);
  MoverWorld w;
  // The ground graph is cut in two by a wall; the backup graph is open.
  w.Floor({0, 0, 0}, {20, 20}, testing::kGroundLayer);
  // The wall is 22 wide on a floor of 20, so it sticks out 1 unit at each side and leaves no way
  // round on the ground layer.
  w.Wall({0, 1, 0}, {22, 2, 1}, testing::kGroundLayer);
  w.Floor({0, 0, 0}, {20, 20}, testing::kBackupLayer);
  w.Build();
  TaggedObject* house = w.Tagged({ETag::Building}, {0, 0, 6}, "house");
  PathfindMovementEnemy* e = w.Enemy({0, 0, -6}, [](PathfindMovementEnemy& m) {
    m.backupMovementGraph = "Backup";
    m.targetPriorities = {MoverWorld::Rule({ETag::Building}, 50)};
  });
  // Stops timed re-planning, so the two requests counted below both stem from the single
  // RequestPath call.
  e->recalculatePathCooldown = 1e6f;
  e->RequestPath();
  ASSERT_TRUE(w.StepUntil([&] { return !e->Path().empty(); }, 1));
  EXPECT_EQ(e->pathRequestCount(), 2) << "first on the ground graph, then the backup";
  EXPECT_EQ(e->SeekToTargetObj(), house);
  // Holds the backup answer to the same 1 unit that a first answer must meet, so the wall has
  // really been passed and the path does not end in front of it.
  EXPECT_LE(eng::Distance(e->Path().back(), e->storeRequestedTargetPos), 1.0f);
}

// ---- Re-planning ------------------------------------------------------------------------------

TEST_F(EnemyMoverTest, ReplanningWaitsForTheStaggerThenTwiceTheIntervalUnlessChasingTheHero) {
  PathfindMovementEnemy* e =
      w.Enemy({0, 0, 0}, [](PathfindMovementEnemy& m) { m.recalculatePathInterval = 1; });
  // Both values are read after the start frame, so the wait measured below is what is still left
  // of the first cooldown.
  const float first = e->recalculatePathCooldown;
  const float stagger = e->pathStaggerOffset;
  ASSERT_EQ(e->pathRequestCount(), 0);
  const double t0 = eng::Time::timeAsDouble();
  ASSERT_TRUE(w.StepUntil([&] { return e->pathRequestCount() == 1; }, 5));
  EXPECT_NEAR(eng::Time::timeAsDouble() - t0, first, 2 * w.harness.delta);
  // The interval of 1 is doubled and the stagger added: a stagger of 0.4 would give 2.4. The
  // comparison can be tight because StepUntil stops right after the frame that set the cooldown.
  EXPECT_NEAR(e->recalculatePathCooldown, 2 + stagger, 1e-4f) << "walking home: half the rate";
  const double t1 = eng::Time::timeAsDouble();
  ASSERT_TRUE(w.StepUntil([&] { return e->pathRequestCount() == 2; }, 5));
  EXPECT_NEAR(eng::Time::timeAsDouble() - t1, 2 + stagger, 2 * w.harness.delta);

  // Chasing the hero re-plans at the interval itself.
  TaggedObject* hero = w.Tagged({ETag::Player}, {5, 0, 0}, "hero");
  e->GetAgroFromObject(hero);
  e->agroTimeWhenAttackedByPlayer = 100;
  e->remainingPlayerAgroTime = 100;
  // Shorter than one frame of 1/60 s, so the next step must re-plan. The raised aggro time keeps
  // the hero the target in that step.
  e->recalculatePathCooldown = 0.001f;
  w.harness.Step();
  // The interval counts once during a chase: with a stagger of 0.4 this would be 1.4 instead of
  // 2.4.
  EXPECT_NEAR(e->recalculatePathCooldown, 1 + stagger, 1e-4f);
}

TEST_F(EnemyMoverTest, TheChaseTracksTheHeroIntoTheLastPathPoint) {
  PathfindMovementEnemy* e = Quiet({0, 0, 0});
  TaggedObject* hero = w.Tagged({ETag::Player}, {6, 0, 0}, "hero");
  e->GetAgroFromObject(hero);
  // The hit has already sent the request, so the test only waits for its answer.
  ASSERT_TRUE(w.StepUntil([&] { return !e->Path().empty(); }, 1));
  hero->transform().SetPosition({6, 0, 5});
  w.harness.Step();
  // Timed re-planning is off, so the old path is still in use and its last point has been moved to
  // the hero's new position.
  EXPECT_EQ(e->Path().back(), glm::vec3(6, 0, 5));
  EXPECT_EQ(e->seekToTargetPos, glm::vec3(6, 0, 5));
  EXPECT_EQ(e->SeekToTargetPosSnappedtoNavmesh(), glm::vec3(6, 0, 5));
}

// ---- Steering ---------------------------------------------------------------------------------

TEST_F(EnemyMoverTest, WithinKeepDistanceTheEnemyStandsUntilItsVelocityHasDied) {
  w.Tagged({ETag::Building}, {5, 0, 0}, "house");
  PathfindMovementEnemy* e = Quiet({0, 0, 0}, [](PathfindMovementEnemy& m) {
    m.targetPriorities = {MoverWorld::Rule({ETag::Building}, 50)};
    m.movementSpeed = 3;
  });
  e->RequestPath();
  ASSERT_TRUE(w.StepUntil([&] { return Horizontal(e->transform().position(), {5, 0, 0}) < 2; }, 5));
  // Half a second for the agent to brake before its resting place is recorded.
  w.harness.StepSeconds(0.5f);
  const glm::vec3 standing = e->transform().position();
  EXPECT_NEAR(Horizontal(standing, {5, 0, 0}), 2, 0.2f);
  // A standing enemy steers at its own position, which leaves a direction of zero.
  EXPECT_EQ(e->NextPathPoint(), standing);
  EXPECT_EQ(e->fromToVector, glm::vec3(0));
  w.harness.StepSeconds(1);
  EXPECT_LT(Horizontal(e->transform().position(), standing), 1e-3f);
  // Squared speed: 0.01 means slower than 0.1 units a second.
  EXPECT_LT(eng::SqrMagnitude(e->RVO()->velocity()), 0.01f);
}

TEST_F(EnemyMoverTest, WalkingHomeDoesNotStopAtKeepDistance) {
  PathfindMovementEnemy* e =
      Quiet({0, 0, 0}, [](PathfindMovementEnemy& m) { m.keepDistanceOf = 5; });
  // 3 units from home is already inside the keep distance of 5, so an enemy that applied the
  // distance here would never set off.
  e->transform().SetPosition({3, 0, 0});
  e->RequestPath();
  const glm::vec3 home = e->HomePosition() + e->homeOffset;
  EXPECT_TRUE(w.StepUntil([&] { return Horizontal(e->transform().position(), home) < 0.5f; }, 5));
  EXPECT_TRUE(e->currentlyWalkingHome);
}

TEST_F(EnemyMoverTest, WithNoPathLeftAndNoHeroTheAgentGetsNoTarget) {
  PathfindMovementEnemy* e = Quiet({0, 0, 0});
  // With neither a path nor a target in the level, there is nothing left to steer at.
  e->path.clear();
  w.harness.StepSeconds(0.5f);
  EXPECT_EQ(e->RVO()->velocity(), glm::vec3(0));
  EXPECT_EQ(e->transform().position().x, 0);
}

TEST_F(EnemyMoverTest, SlowsKeepTheLongerDurationAndCutTheSpeed) {
  PathfindMovementEnemy* e =
      Quiet({-15, 0, 0}, [](PathfindMovementEnemy& m) { m.movementSpeed = 3; });
  e->path = {{-15, 0, 0}, {15, 0, 0}};
  e->seekToTargetPos = {15, 0, 0};
  // Walking home lifts the keep distance, so only the slow affects the speed measured here.
  e->currentlyWalkingHome = true;
  e->Slow(2);
  e->Slow(1);
  EXPECT_FLOAT_EQ(e->slowedFor, 2) << "a shorter slow does not shorten the first";
  w.harness.StepSeconds(0.5f);  // let the agent settle
  const float x0 = e->transform().position().x;
  w.harness.StepSeconds(1);
  // 3 * 0.33 = 0.99 units in a second. By now 1.5 s of the 2 s slow have passed, so it is still
  // active.
  EXPECT_NEAR(e->transform().position().x - x0, 3 * 0.33f, 0.1f);
  EXPECT_TRUE(e->IsSlowed());
  // Brings the total to 2.1 s, just past the end of the slow; the second measured next is at full
  // speed.
  w.harness.StepSeconds(0.6f);
  EXPECT_FALSE(e->IsSlowed());
  const float x1 = e->transform().position().x;
  w.harness.StepSeconds(1);
  EXPECT_NEAR(e->transform().position().x - x1, 3, 0.15f);
}

TEST_F(EnemyMoverTest, StuckForThreeSecondsEscapesForFiveTurningThirtyDegreesASecond) {
  PathfindMovementEnemy* e = Quiet({0, 0, 0}, [](PathfindMovementEnemy& m) {
    m.eneableStuckDetection = true;
    m.movementSpeed = 0;  // pushes but never gets anywhere
  });
  e->path = {{0, 0, 0}, {15, 0, 0}};
  e->seekToTargetPos = {15, 0, 0};
  e->currentlyWalkingHome = true;
  w.harness.StepSeconds(2.9f);
  // Just short of the 3 s limit: the timer has counted the whole time, but no escape has begun.
  EXPECT_NEAR(e->stuckDetectionTimer, 2.9f, 0.05f);
  EXPECT_EQ(e->solveStuckTimer, 0);
  ASSERT_TRUE(w.StepUntil([&] { return e->solveStuckTimer > 0; }, 0.3f));
  // The detection timer is cleared as the escape starts, so a later escape needs three full
  // seconds again.
  EXPECT_EQ(e->stuckDetectionTimer, 0);
  const glm::vec3 startDir = e->escapeVector;
  w.harness.StepSeconds(2);
  EXPECT_EQ(e->stuckDetectionTimer, 0) << "no stuck counting while escaping";
  // 30 degrees a second for 2 s.
  EXPECT_NEAR(eng::Angle(startDir, e->escapeVector), 60, 1.5f);
  EXPECT_NEAR(eng::Distance(e->NextPathPoint(), e->transform().position()), 10, 1e-3f);
  // In one frame the direction turns 30 / 60 = 0.5 degrees, which moves a point 10 units away by
  // about 0.09, within the 0.15 allowed.
  EXPECT_NEAR(e->NextPathPoint().x - e->transform().position().x, e->escapeVector.x * 10, 0.15f)
      << "steered along the escape direction (as it was before this frame's turn)";
  // Of the 5 s of escape, 2 have been used; the remaining 3 fit into 3.1.
  ASSERT_TRUE(w.StepUntil([&] { return e->solveStuckTimer <= 0; }, 3.1f));
  w.harness.StepSeconds(1);
  EXPECT_NEAR(e->stuckDetectionTimer, 1, 0.1f) << "counting again once the escape ends";
}

TEST_F(EnemyMoverTest, StuckTimerShrinksWhileMovingAndNeverCountsWithDetectionOff) {
  PathfindMovementEnemy* e =
      Quiet({-15, 0, 0}, [](PathfindMovementEnemy& m) { m.eneableStuckDetection = true; });
  e->path = {{-15, 0, 0}, {15, 0, 0}};
  e->seekToTargetPos = {15, 0, 0};
  e->currentlyWalkingHome = true;
  // Preset below the limit of 3 so that the way down can be watched: one second of free walking
  // takes one second off, from 2 to 1.
  e->stuckDetectionTimer = 2;
  w.harness.StepSeconds(1);
  EXPECT_NEAR(e->stuckDetectionTimer, 1, 0.05f);
  // The same pushing without progress as in a stuck enemy, for 4 s and so past the limit of 3, but
  // with detection left off.
  PathfindMovementEnemy* off =
      Quiet({0, 0, 10}, [](PathfindMovementEnemy& m) { m.movementSpeed = 0; });
  off->path = {{0, 0, 10}, {15, 0, 10}};
  off->seekToTargetPos = {15, 0, 10};
  w.harness.StepSeconds(4);
  EXPECT_EQ(off->stuckDetectionTimer, 0);
  EXPECT_EQ(off->solveStuckTimer, 0);
}

TEST_F(EnemyMoverTest, AJumpOfTwoUnitsOrMoreInOneFrameIsDropped) {
  // Pushed off the floor's edge (z = 20): the nearest walkable point lies 3 units away, near
  // enough to walk back to at its own speed, never in a jump; 8 units off, it stays.
  struct Case {
    float z;
    bool walksBack;
  };
  // The floor ends at z = 20, so the two cases stand 3 and 8 units beyond it.
  for (const Case& c : {Case{23, true}, Case{28, false}}) {
    SCOPED_TRACE(c.z);
    PathfindMovementEnemy* e = Quiet({0, 0, 0});
    // Moved after start-up, so only the per-frame snap is tested and not the one made when the
    // enemy starts.
    e->transform().SetPosition({0, 0, c.z});
    e->path = {{0, 0, c.z}, {0, 0, 30}};
    e->seekToTargetPos = {0, 0, 30};
    e->currentlyWalkingHome = true;
    glm::vec3 last = e->transform().position();
    float longestStep = 0;
    // 90 frames are 1.5 s of game time; the largest single step is kept, because the end position
    // alone would not reveal a jump.
    for (int i = 0; i < 90; ++i) {
      w.harness.Step();
      longestStep = std::max(longestStep, glm::distance(last, e->transform().position()));
      last = e->transform().position();
    }
    EXPECT_LT(longestStep, 2) << "the snap would teleport it";
    if (c.walksBack)
      EXPECT_LT(last.z, 20.5f) << "back on the floor";
    else
      EXPECT_EQ(last, glm::vec3(0, 0, c.z));
    // Both cases use the same column of the floor, so the first enemy is removed, and a frame run,
    // before the second is made.
    eng::Destroy(&e->gameObject());
    w.harness.Step();
  }
}

// ---- Frames and answers the mover must survive ------------------------------------------------

TEST_F(EnemyMoverTest, AFrameOfZeroTimeStepsNothingAndFeedsNoEndlessSpeed) {
  PathfindMovementEnemy* e = w.Enemy({-5, 0, 0});
  e->path = {{-5, 0, 0}, {15, 0, 0}};
  e->seekToTargetPos = {15, 0, 0};
  e->currentlyWalkingHome = true;
  // Gives the enemy a running slow, so that a frozen timer can be told from one that was at zero
  // anyway.
  e->Slow(3);
  w.harness.StepSeconds(0.5f);
  eng::Time::SetTimeScale(0);
  const glm::vec3 at = e->transform().position();
  const float cooldown = e->recalculatePathCooldown, slowed = e->slowedFor;
  const int requests = e->pathRequestCount();
  w.harness.Step(30);
  // Calls the mover directly as well, so a zero step is covered even apart from the engine's
  // frames.
  e->Step(0);
  EXPECT_EQ(e->transform().position(), at);
  EXPECT_EQ(e->recalculatePathCooldown, cooldown);
  EXPECT_EQ(e->slowedFor, slowed);
  EXPECT_EQ(e->pathRequestCount(), requests);
  // A speed worked out as distance divided by frame time would be infinite or not a number here.
  EXPECT_TRUE(Finite(e->RVO()->velocity()));
  // The time scale is global; left at 0 it would freeze the rest of this test and those after it.
  eng::Time::SetTimeScale(1);
  w.harness.Step(10);
  EXPECT_TRUE(Finite(e->transform().position()));
  EXPECT_GT(e->transform().position().x, at.x) << "walks on once time runs again";
}

TEST_F(EnemyMoverTest, AnAnswerForADisabledOrDestroyedMoverIsDropped) {
  w.Tagged({ETag::Building}, {10, 0, 0}, "house");
  auto rules = [](PathfindMovementEnemy& m) {
    m.targetPriorities = {MoverWorld::Rule({ETag::Building}, 50)};
  };
  PathfindMovementEnemy* disabled = Quiet({0, 0, 0}, rules);
  disabled->RequestPath();
  // Disabled before a frame has run, while the answer is still outstanding.
  disabled->SetEnabled(false);
  EXPECT_TRUE(disabled->seeker->IsDone()) << "the pending request is cancelled";
  PathfindMovementEnemy* gone = Quiet({0, 0, 5}, rules);
  gone->RequestPath();
  // The reference shows later that the seeker outlived its mover, so a late answer really had
  // somewhere to arrive.
  eng::Ref<eng::Seeker> goneSeeker(gone->seeker);
  eng::Destroy(gone);  // the mover alone: its seeker still carries the request
  // Several frames, enough for a leftover answer to be delivered to a mover that is gone or
  // switched off.
  w.harness.Step(5);
  EXPECT_TRUE(disabled->Path().empty());
  EXPECT_TRUE(goneSeeker);
  disabled->SetEnabled(true);
  // Cancelling must not leave the seeker unusable: the same mover can ask again and gets its path.
  disabled->RequestPath();
  EXPECT_TRUE(w.StepUntil([&] { return !disabled->Path().empty(); }, 1));
}

TEST_F(EnemyMoverTest, NoGraphNearTheEnemyLeavesItWhereItIsAndWarnsOnce) {
  // Opened before the enemy is made, so that a warning from its start-up is captured too.
  eng::ScopedLogCapture log;
  // Hundreds of units from the 40 by 40 floor, so the search for a nearby walkable point finds
  // nothing.
  PathfindMovementEnemy* e = w.Enemy({500, 3, 500});
  EXPECT_EQ(e->transform().position(), glm::vec3(500, 3, 500)) << "not snapped to a bogus point";
  e->path = {{500, 3, 500}, {510, 3, 500}};
  e->seekToTargetPos = {510, 3, 500};
  e->currentlyWalkingHome = true;
  w.harness.StepSeconds(1);
  EXPECT_EQ(e->transform().position(), glm::vec3(500, 3, 500));
  // Where no ground is found, the position asked about comes back unchanged.
  EXPECT_EQ(e->GetNearestGroundPosition({600, 0, 600}), glm::vec3(600, 0, 600));
  int warnings = 0;
  for (const eng::LogEntry& entry : log.entries)
    if (entry.message.find("no walkable graph") != std::string::npos) ++warnings;
  // Start-up, a second of frames and the direct lookup all happen off the graphs, yet together
  // they may log the warning only once.
  EXPECT_EQ(warnings, 1);
}

}  // namespace
}  // namespace vostamar

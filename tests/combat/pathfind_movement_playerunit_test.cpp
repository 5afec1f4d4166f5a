// The player-unit mover: where it goes (home, targets once home was reached, the hero while
// following, near home while holding), the hold bonus and marker, the backup graph, the morning
// reset, and the frames it must not step.
#include "combat/pathfind_movement_playerunit.h"

#include <gtest/gtest.h>

#include <cmath>

#include "combat/auto_attack.h"
#include "combat/command_units.h"
#include "combat/hp.h"
#include "economy/player_upgrade_manager.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/services/scoped_save_folder.h"
#include "tests/combat/movement_test_world.h"
#include "ui/settings/settings_manager.h"

namespace vostamar {
namespace {

using testing::MoverWorld;

// Measures on the ground plane only: a difference in y does not count, so (0, 5, 0) and (3, 0, 4)
// are 5 apart.
float Horizontal(const glm::vec3& a, const glm::vec3& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
}

struct PlayerUnitMoverTest : ::testing::Test {
  MoverWorld w;
  void SetUp() override {
    // A fixed seed, set before any unit exists, makes the draws from eng::Random repeat from run
    // to run.
    eng::Random::InitState(5);
    w.OpenFloor({0, 0, 0}, {40, 40});
    w.Build();
  }
  /// A unit that fights enemies within 50 and does not re-plan by itself during the test.
  PathfindMovementPlayerunit* Quiet(
      const glm::vec3& at, const std::function<void(PathfindMovementPlayerunit&)>& setup = {}) {
    // The caller's setup runs after the default rule is in place, so it can change or replace that
    // rule.
    PathfindMovementPlayerunit* u = w.Unit(at, [&](PathfindMovementPlayerunit& m) {
      m.targetPriorities = {MoverWorld::Rule({ETag::EnemyOwned}, 50)};
      if (setup) setup(m);
    });
    // Set after w.Unit returns, because a fresh unit already carries a cooldown no longer than its
    // interval. A test that needs regular planning has to call w.Unit directly, as
    // APlacedUnitWalksHomeIgnoringEnemiesThenEngagesThem does.
    u->recalculatePathCooldown = 1e6f;
    return u;
  }
  TaggedObject* Enemy(const glm::vec3& at) {
    return w.Tagged({ETag::EnemyOwned, ETag::AUTO_Alive}, at, "Enemy");
  }
};

// ---- Where the unit goes ----------------------------------------------------------------------

TEST_F(PlayerUnitMoverTest, DestinationIsHomeUntilReachedThenTargetsNearHomeWhileHolding) {
  struct Case {
    const char* name;
    bool following;
    bool reachedHome;
    bool holding;
    // Counted from home, not from the unit: 8 puts the enemy at x = 4, which is 14 from the unit
    // at x = -10. That is well inside the rule's 50, so range alone never explains a refusal here.
    float enemyFromHome;  // along x; 0 for no enemy
    bool goesForEnemy;
  };
  // Rows differ by little on purpose. The first shows that following outranks a reached home. The
  // third and the last have the same enemy at 8 and differ only in holding, and the two holding
  // rows bracket the hold limit between 6 and 8.
  const Case cases[] = {
      {"following the hero", true, true, false, 6, false},
      {"home not yet reached", false, false, false, 6, false},
      {"home reached, enemy at 8", false, true, false, 8, true},
      {"home reached, nobody near", false, true, false, 0, false},
      {"holding, enemy 6 from home", false, true, true, 6, true},
      {"holding, enemy 8 from home", false, true, true, 8, false},
  };
  for (const Case& c : cases) {
    PathfindMovementPlayerunit* u = Quiet({-10, 0, 0});
    const glm::vec3 home(-4, 0, 0);
    u->SetHomePosition(home);
    u->followingPlayer = c.following;
    // The flags are set after the home, so nothing SetHomePosition may do to them can overrule the
    // row.
    u->SetHasReachedHomePositionAlready(c.reachedHome);
    u->HoldPosition(c.holding);
    TaggedObject* enemy = c.enemyFromHome > 0 ? Enemy(home + glm::vec3(c.enemyFromHome, 0, 0))
                                              : nullptr;
    // The call returns the point and also leaves its choice in the unit: the target object, the
    // walking-home flag and the priority, all checked below.
    const glm::vec3 to = u->FindMoveToTarget();
    if (c.goesForEnemy) {
      EXPECT_EQ(to, enemy->transform().position()) << c.name;
      EXPECT_EQ(u->SeekToTaggedObj(), enemy) << c.name;
      EXPECT_FALSE(u->currentlyWalkingHome) << c.name;
      // targetPrio is the index of the rule that matched. There is one rule, so a hit gives 0, and
      // -1 stands for no target.
      EXPECT_EQ(u->targetPrio, 0) << c.name;
    } else {
      EXPECT_EQ(to, home) << c.name;
      EXPECT_EQ(u->SeekToTaggedObj(), nullptr) << c.name;
      EXPECT_TRUE(u->currentlyWalkingHome) << c.name;
      EXPECT_EQ(u->targetPrio, -1) << c.name;
    }
    // Unit and enemy both go before the next row. An enemy left over from the third row would be
    // found by the fourth, which expects nobody near.
    eng::Destroy(&u->gameObject());
    if (enemy) eng::Destroy(&enemy->gameObject());
    w.harness.Step();
  }
}

TEST_F(PlayerUnitMoverTest, NoTargetAnswersNegativeInfinityAndFalse) {
  PathfindMovementPlayerunit* u = Quiet({0, 0, 0});
  // Callers have to read the flag before the point: without a target the point is infinite and
  // useless for steering.
  const auto [point, found] = u->FindTargetPosition();
  EXPECT_FALSE(found);
  EXPECT_TRUE(std::isinf(point.x) && point.x < 0 && std::isinf(point.y) && std::isinf(point.z));
}

TEST_F(PlayerUnitMoverTest, APlacedUnitWalksHomeIgnoringEnemiesThenEngagesThem) {
  // Built with w.Unit instead of Quiet, since this test needs the unit to plan again every 0.25 s.
  // The 20 units to home at speed 4 take about 5 s, half of the limit given to StepUntil.
  PathfindMovementPlayerunit* u = w.Unit({-12, 0, 0}, [](PathfindMovementPlayerunit& m) {
    m.targetPriorities = {MoverWorld::Rule({ETag::EnemyOwned}, 50)};
    m.movementSpeed = 4;
    m.recalculatePathInterval = 0.25f;
  });
  EXPECT_EQ(u->HomePositionOriginal(), glm::vec3(-12, 0, 0));
  const glm::vec3 home(8, 0, 0);
  u->SetHomePosition(home);
  TaggedObject* enemy = Enemy({-6, 0, 6});  // in range all along the way

  bool targetedOnTheWay = false;
  const bool reached = w.StepUntil(
      [&] {
        // The condition doubles as a probe on each check. It tests the home flag before the
        // target, so a target picked once home counts as reached is not held against the unit.
        if (!u->HasReachedHomePositionAlready() && u->SeekToTaggedObj()) targetedOnTheWay = true;
        return u->HasReachedHomePositionAlready();
      },
      10);
  ASSERT_TRUE(reached);
  EXPECT_FALSE(targetedOnTheWay) << "enemies are ignored on the way home";
  // Home counts as reached a little short of the exact point, hence the margin of about 3 units.
  EXPECT_LT(Horizontal(u->transform().position(), home), 3.1f);
  EXPECT_TRUE(u->IsWalking);

  // One second leaves room for about four plans at 0.25 s each, so the switch to the enemy does
  // not hang on a single one.
  EXPECT_TRUE(w.StepUntil([&] { return u->SeekToTaggedObj() == enemy; }, 1));
  EXPECT_TRUE(w.StepUntil(
      [&] { return Horizontal(u->transform().position(), enemy->transform().position()) < 2.2f; },
      10))
      << "it walks to the enemy and stops at its distance";
  // The walk ends at some moment after the distance check passes; half a second lets the unit
  // settle before its walking flag is read.
  w.harness.StepSeconds(0.5f);
  EXPECT_FALSE(u->IsWalking) << "standing at the enemy";
}

TEST_F(PlayerUnitMoverTest, FollowingTracksTheHomeIntoThePathEachFrame) {
  PathfindMovementPlayerunit* u = Quiet({0, 0, 0});
  u->FollowPlayer(true);
  u->path = {{0, 0, 0}, {5, 0, 0}};
  u->SetHomePosition({6, 0, 2});
  w.harness.Step();
  // Quiet keeps new plans away, so the changed end can only come from the follow step: the last
  // point moves from (5, 0, 0) to the new home while the path stays in use.
  EXPECT_EQ(u->path.back(), glm::vec3(6, 0, 2));
  EXPECT_EQ(u->seekToTargetPos, glm::vec3(6, 0, 2));
  // Past the end of its path a following unit keeps steering to the last point.
  u->nextPathPointIndex = 7;
  w.harness.Step();
  // The path has two points, so index 7 is pulled back to the last valid one, 1.
  EXPECT_EQ(u->nextPathPointIndex, 1);
  EXPECT_TRUE(u->IsWalking);
}

// ---- Holding position -------------------------------------------------------------------------

struct HoldTest : PlayerUnitMoverTest {
  PlayerUpgradeManager* upgrades = nullptr;
  PathfindMovementPlayerunit* unit = nullptr;
  Hp* hp = nullptr;
  AutoAttack* attack = nullptr;
  eng::GameObject* marker = nullptr;
  void SetUp() override {
    PlayerUnitMoverTest::SetUp();
    upgrades = w.harness.scene().CreateGameObject("Upgrades")->AddComponent<PlayerUpgradeManager>();
    auto* command = w.harness.scene().CreateGameObject("Hero")->AddComponent<CommandUnits>();
    command->commanderHoldHealthMulti = 1.25f;
    command->commanderHoldDamageMulti = 1.5f;
    // Hp, AutoAttack and the marker are attached inside the callback, while w.Unit is still
    // setting the unit up. The marker test finds it detached right after SetUp, so it has to be
    // assigned by then.
    unit = Quiet({2, 0, 2}, [&](PathfindMovementPlayerunit& m) {
      hp = m.gameObject().AddComponent<Hp>();
      hp->maxHp = 100;
      // Lets the knock-out test bring the same unit back with Revive.
      hp->getsKnockedOutInsteadOfDying = true;
      attack = m.gameObject().AddComponent<AutoAttack>();
      marker = w.harness.scene().CreateGameObject("Marker");
      marker->transform().SetParent(&m.transform(), false);
      m.holdPositionMarker = eng::Ref<eng::GameObject>(marker);
    });
  }
};

// Each call is made twice because a repeat must change nothing. Applied again, the bonus would
// give 125 * 1.25 = 156.25; taken off again, 100 / 1.25 = 80.
TEST_F(HoldTest, TheCommanderBonusIsAppliedOnceAndTakenOffExactly) {
  upgrades->commander = true;
  unit->HoldPosition(true);
  unit->HoldPosition(true);
  EXPECT_FLOAT_EQ(hp->maxHp, 125);
  EXPECT_FLOAT_EQ(hp->hp, 125);
  EXPECT_FLOAT_EQ(attack->damageMultiplyer, 1.5f);
  unit->HoldPosition(false);
  unit->HoldPosition(false);
  EXPECT_FLOAT_EQ(hp->maxHp, 100);
  EXPECT_FLOAT_EQ(hp->hp, 100);
  EXPECT_FLOAT_EQ(attack->damageMultiplyer, 1);
}

TEST_F(HoldTest, AnUpgradeBoughtWhileHoldingTakesOffNothingItDidNotApply) {
  unit->HoldPosition(true);
  EXPECT_FLOAT_EQ(hp->maxHp, 100) << "no upgrade, no bonus";
  upgrades->commander = true;
  // What comes off depends on what was put on, not on the upgrade as it stands now. Going by the
  // upgrade here would cut maxHp to 100 / 1.25 = 80.
  unit->HoldPosition(false);
  EXPECT_FLOAT_EQ(hp->maxHp, 100);
  EXPECT_FLOAT_EQ(attack->damageMultiplyer, 1);
  // And one bought with the bonus on is taken off in full even if the upgrade went since.
  unit->HoldPosition(true);
  upgrades->commander = false;
  // The reverse case: going by the upgrade now would leave the unit at 125 health and 1.5 damage
  // for good.
  unit->HoldPosition(false);
  EXPECT_FLOAT_EQ(hp->maxHp, 100);
  EXPECT_FLOAT_EQ(attack->damageMultiplyer, 1);
}

TEST_F(HoldTest, TheDetachedMarkerShowsAtHomeHidesWithTheUnitAndGoesWithIt) {
  EXPECT_EQ(marker->transform().parent(), nullptr) << "detached at start";
  EXPECT_FALSE(marker->activeSelf());
  unit->SetHomePosition({4, 0, -3});
  unit->HoldPosition(true);
  EXPECT_TRUE(marker->activeSelf());
  // The marker stands at the home (4, -3) and not at the unit's own (2, 2), raised 0.05 above the
  // ground.
  EXPECT_NEAR(marker->transform().position().x, 4, 1e-5f);
  EXPECT_NEAR(marker->transform().position().y, 0.05f, 1e-5f);
  EXPECT_NEAR(marker->transform().position().z, -3, 1e-5f);

  unit->SetEnabled(false);
  EXPECT_FALSE(marker->activeSelf()) << "disabling hides the marker";
  unit->SetEnabled(true);
  EXPECT_FALSE(unit->HoldPosition()) << "enabling clears holding";

  unit->HoldPosition(true);
  // The Ref turns false once the object is destroyed, while the raw marker pointer would dangle
  // and must not be read after that.
  eng::Ref<eng::GameObject> markerRef(marker);
  eng::Destroy(&unit->gameObject());
  EXPECT_FALSE(markerRef) << "the marker goes with its unit";
}

TEST_F(HoldTest, KnockOutAndReviveClearsHoldAndStopsTheUnit) {
  upgrades->commander = true;
  unit->HoldPosition(true);
  // A path is put in by hand so that the later check for an empty one proves it was cleared.
  unit->path = {{2, 0, 2}, {10, 0, 2}};
  // 1000 is far beyond the 125 health the bonus gives, so one blow knocks the unit out.
  hp->TakeDamage(1000, nullptr, false, false);
  EXPECT_FALSE(unit->isActiveAndEnabled());
  EXPECT_TRUE(unit->path.empty());
  EXPECT_FALSE(marker->activeSelf());
  hp->Revive(true, 1);
  EXPECT_FALSE(unit->HoldPosition());
  EXPECT_FLOAT_EQ(hp->maxHp, 100) << "the hold bonus left with the hold";
}

// ---- Paths ------------------------------------------------------------------------------------

TEST_F(PlayerUnitMoverTest, AFirstAnswerEndingBeyondATenthGoesToTheBackupGraph) {
  const glm::vec3 target(10, 0, 0);
  struct Case {
    const char* name;
    bool error;
    float endOffset;
    bool taken;
  };
  // The first two rows sit on either side of the 0.1 limit. The error row ends exactly on the
  // target, so only its error flag can turn it down.
  const Case cases[] = {
      {"ends 0.09 away", false, 0.09f, true},
      {"ends 0.11 away", false, 0.11f, false},
      {"error", true, 0, false},
  };
  for (const Case& c : cases) {
    PathfindMovementPlayerunit* u =
        Quiet({0, 0, 0}, [](PathfindMovementPlayerunit& m) { m.backupMovementGraph = "Backup"; });
    // OnPathComplete is called directly with no request before it, so the point the answer is
    // measured against has to be stored by hand.
    u->storeRequestedTargetPos = target;
    eng::Path answer;
    answer.error = c.error;
    answer.points = {{0, 0, 0}, target + glm::vec3(0, 0, c.endOffset)};
    const int requests = u->pathRequestCount();
    u->OnPathComplete(answer, false);
    EXPECT_EQ(u->path == answer.points, c.taken) << c.name;
    // A refused answer triggers exactly one further request; an accepted one triggers none.
    EXPECT_EQ(u->pathRequestCount() - requests, c.taken ? 0 : 1) << c.name;
    eng::Destroy(&u->gameObject());
  }
}

TEST_F(PlayerUnitMoverTest, RequestsComeEveryIntervalWithoutDoubling) {
  PathfindMovementPlayerunit* u =
      w.Unit({0, 0, 0}, [](PathfindMovementPlayerunit& m) { m.recalculatePathInterval = 0.5f; });
  EXPECT_LE(u->recalculatePathCooldown, 0.5f);
  w.harness.StepSeconds(0.6f);
  const int before = u->pathRequestCount();
  EXPECT_GE(before, 1);
  w.harness.StepSeconds(2.0f);
  // 2 s at one request per 0.5 s make 4, with one either way for where the frames fall. Doubled
  // requests would give about 8.
  EXPECT_NEAR(u->pathRequestCount() - before, 4, 1);
}

// ---- Day and night, slows, frozen frames ------------------------------------------------------

TEST_F(PlayerUnitMoverTest, TheMorningResetFollowsTheSetting) {
  eng::ScopedSaveFolder save;
  auto* settings = w.harness.scene().CreateGameObject("Settings")->AddComponent<SettingsManager>();
  w.harness.Step();
  for (const bool reset : {true, false}) {
    settings->SetResetUnitsInTheMorning(reset);
    // Each setting gets its own unit, whose original home is the spawn point (1, 0, 1). The reset
    // returns it there and drops the hold; without it both the moved home and the hold last.
    PathfindMovementPlayerunit* u = Quiet({1, 0, 1});
    u->SetHomePosition({7, 0, 7});
    u->HoldPosition(true);
    u->OnDawn_BeforeSunrise();
    EXPECT_EQ(u->HomePosition(), reset ? glm::vec3(1, 0, 1) : glm::vec3(7, 0, 7)) << reset;
    EXPECT_EQ(u->HoldPosition(), !reset) << reset;
    eng::Destroy(&u->gameObject());
  }
}

TEST_F(PlayerUnitMoverTest, SlowsAggroAndFrozenFramesChangeNothing) {
  PathfindMovementPlayerunit* u = Quiet({0, 0, 0});
  // Path and steering point are set by hand, as a Quiet unit plans none during the test.
  u->path = {{0, 0, 0}, {10, 0, 0}};
  u->seekToTargetPos = {10, 0, 0};
  u->Slow(5);
  u->GetAgroFromObject(w.Tagged({ETag::Player}, {3, 0, 0}, "Hero"));
  EXPECT_FALSE(u->IsSlowed());
  EXPECT_EQ(u->FindMoveToTarget(), u->HomePosition());

  const glm::vec3 before = u->transform().position();
  const float cooldown = u->recalculatePathCooldown;
  u->Step(0);
  // A negative frame must not run the timer backwards: subtracting -1 would lengthen the cooldown
  // by a second.
  u->Step(-1);
  EXPECT_EQ(u->transform().position(), before);
  EXPECT_EQ(u->recalculatePathCooldown, cooldown);
  u->Step(0.1f);
  EXPECT_GT(u->transform().position().x, before.x) << "a real frame walks";
  EXPECT_TRUE(std::isfinite(u->transform().position().x));
}

}  // namespace
}  // namespace vostamar

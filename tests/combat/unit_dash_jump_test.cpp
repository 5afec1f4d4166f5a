// The dash jumps on a real navmesh: the distance band, the arc and its peak, the landing attack,
// a refused jump, a target dying in the air, the invulnerability lent and given back, and a jump
// cut short.
#include "combat/unit_dash_jump.h"

#include <gtest/gtest.h>

#include <cmath>

#include "combat/auto_attack.h"
#include "combat/hp.h"
#include "combat/weapon.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "tests/combat/movement_test_world.h"

namespace vostamar {
namespace {

using testing::MoverWorld;

// Each test puts a jumping unit and a target on a flat navmesh, forces a jump check and then steps
// the world through the flight. While a jump runs, the mover and the auto attack are switched off
// and the unit's Hp is made invulnerable; landing gives the first two back at once and the last
// after a delay. Raiders aim at player targets and soldiers at enemy ones, through the same shared
// setup. The checks read the running flag, the time to the next jump and the final position.
struct DashJumpTest : ::testing::Test {
  // Steps of 0.05 s: the tests count on 21 of them, 1.05 s, to outlast the one second of added
  // invulnerability.
  MoverWorld w{0.05f};
  std::shared_ptr<Weapon> slam = std::make_shared<Weapon>();

  void SetUp() override {
    eng::Random::InitState(11);
    w.Floor({0, 0, 0}, {40, 40});
    w.Build();
    slam->directDamage.push_back({{}, 7, 1});
  }

  // Runs inside the spawn callbacks below, so both kinds of unit get the same band and timings.
  // The jump type is deduced from the pointer passed by reference, which also carries the new
  // component back to the caller.
  template <class Jump, class Mover>
  static void Arm(Mover& m, Jump*& jump) {
    // Keeps the mover from asking for new paths during a test, so that a change of position comes
    // from the jump.
    m.recalculatePathInterval = 1e6f;
    m.gameObject().template AddComponent<Hp>()->maxHp = 100;
    m.gameObject().template AddComponent<AutoAttack>();
    jump = m.gameObject().template AddComponent<Jump>();
    jump->minAttackJumpDistance = 4;
    jump->maxAttackJumpDistance = 10;
    jump->additionalInvulnerabilityTime = 1;
  }
  UnitDashJumpEnemy* Raider(const glm::vec3& at) {
    UnitDashJumpEnemy* jump = nullptr;
    w.Enemy(at, [&](PathfindMovementEnemy& m) {
      Arm(m, jump);
      jump->targetPriorities = {MoverWorld::Rule({ETag::PlayerOwned, ETag::AUTO_Alive}, 30)};
      jump->weaponOnLanding = slam;
    });
    return jump;
  }
  // The mirror of Raider: the player unit's mover, the other jump class and a rule that looks for
  // enemies.
  UnitDashJump* Soldier(const glm::vec3& at) {
    UnitDashJump* jump = nullptr;
    w.Unit(at, [&](PathfindMovementPlayerunit& m) {
      Arm(m, jump);
      jump->targetPriorities = {MoverWorld::Rule({ETag::EnemyOwned, ETag::AUTO_Alive}, 30)};
      jump->weaponOnLanding = slam;
    });
    return jump;
  }
  Hp* Target(std::initializer_list<ETag> tags, const glm::vec3& at) {
    Hp* hp = nullptr;
    {
      // The inner block closes the batch before the step below, so the target has its position,
      // tags and Hp when the world first steps with it.
      eng::ActivationBatch batch(w.harness.engine());
      eng::GameObject* go = w.harness.scene().CreateGameObject("Target");
      go->transform().SetPosition(at);
      go->AddComponent<TaggedObject>()->tags = tags;
      hp = go->AddComponent<Hp>();
      hp->maxHp = 100;
    }
    w.harness.Step();
    return hp;
  }
  /// Checks now.
  static void CheckNow(DashJump* jump) {
    // Clearing the timer makes the check due, and stepping the component directly by a millisecond
    // runs it without moving the rest of the world.
    jump->nextJumpPossibleIn = 0;
    jump->Step(0.001f);
  }
};

TEST_F(DashJumpTest, JumpsAtTargetsInsideTheBandEdgesIncluded) {
  const struct {
    float distance;
    bool jumps;
  } cases[] = {{3.99f, false}, {4, true}, {10, true}, {10.01f, false}};
  for (const auto& c : cases) {
    UnitDashJumpEnemy* jump = Raider({-5, 0, 0});
    // Distances are measured from where the unit really stands after spawning, as a hundredth of a
    // unit decides the cases at the edges.
    const glm::vec3 from = jump->transform().position();
    Hp* target = Target({ETag::PlayerOwned}, from + glm::vec3(c.distance, 0, 0));
    CheckNow(jump);
    EXPECT_EQ(jump->dashJumpAnimRunning, c.jumps) << c.distance;
    // A jump costs the full 12 s, while a check that finds nothing in the band is repeated after
    // 0.75 s.
    EXPECT_FLOAT_EQ(jump->nextJumpPossibleIn, c.jumps ? 12 : 0.75f) << c.distance;
    // Both must go before the next round, or the next raider could pick this round's target
    // instead of its own.
    eng::Destroy(&jump->gameObject());
    eng::Destroy(&target->gameObject());
    w.harness.Step();
  }
}

TEST_F(DashJumpTest, TheArcPeaksAtAQuarterOfTheSquaredHeightAndTheLandingStrikes) {
  UnitDashJumpEnemy* jump = Raider({-5, 0, 0});
  const glm::vec3 from = jump->transform().position();
  Hp* target = Target({ETag::PlayerOwned}, from + glm::vec3(8, 0, 0));
  glm::vec3 announced(-1000);
  eng::Connection listening = jump->onStartJump.Connect([&](glm::vec3 at) { announced = at; });
  Hp* own = jump->GetComponent<Hp>();
  CheckNow(jump);
  ASSERT_TRUE(jump->dashJumpAnimRunning);
  // The announced point may differ slightly from the target's own position, so this check is
  // loose; the landing is later compared exactly with the announced point.
  EXPECT_LT(eng::Distance(announced, target->transform().position()), 1);
  EXPECT_TRUE(own->invulnerable);
  EXPECT_FALSE(jump->GetComponent<AutoAttack>()->enabled());
  EXPECT_FALSE(jump->GetComponent<PathfindMovementEnemy>()->enabled());
  float peak = 0;
  while (jump->dashJumpAnimRunning) {
    w.harness.Step();
    const glm::vec3 p = jump->transform().position();
    // The height of the straight line from start to landing at the unit's present x. Measuring the
    // arc against it keeps a difference in ground height out of the peak. The jump runs along x,
    // so the divisor is about 8 and not 0.
    const float line = from.y + (announced.y - from.y) * (p.x - from.x) / (announced.x - from.x);
    peak = std::max(peak, p.y - line);
  }
  EXPECT_NEAR(peak, 25, 0.01f) << "jumpHeight 10: 10² / 4";
  EXPECT_EQ(jump->transform().position(), announced);
  // The slam's 7 taken from the target's 100.
  EXPECT_FLOAT_EQ(target->hp, 93);
  EXPECT_TRUE(jump->GetComponent<AutoAttack>()->enabled());
  EXPECT_TRUE(jump->GetComponent<PathfindMovementEnemy>()->enabled());
  EXPECT_TRUE(own->invulnerable) << "for a second after landing";
  // The extra second counts from the landing, so 1.05 s is enough to end it.
  w.harness.Step(21);
  EXPECT_FALSE(own->invulnerable);
}

TEST_F(DashJumpTest, ATargetOffTheGroundCostsTheCooldownAndTheInvulnerabilityButNoJump) {
  UnitDashJumpEnemy* jump = Raider({0, 0, 15});
  const glm::vec3 from = jump->transform().position();
  // The target is 6.5 away and so inside the band of 4 to 10; it is the landing point that fails
  // here, not the distance.
  Target({ETag::PlayerOwned}, glm::vec3(from.x, from.y, 21.5f));  // 2 beyond the walkable edge
  CheckNow(jump);
  EXPECT_FALSE(jump->dashJumpAnimRunning);
  EXPECT_EQ(jump->transform().position(), from);
  // 12 and not 0.75: a refused landing is charged like a jump, so the unit does not try again at
  // once.
  EXPECT_FLOAT_EQ(jump->nextJumpPossibleIn, 12);
  Hp* own = jump->GetComponent<Hp>();
  EXPECT_TRUE(own->invulnerable);
  EXPECT_TRUE(jump->GetComponent<PathfindMovementEnemy>()->enabled());
  w.harness.Step(21);
  EXPECT_FALSE(own->invulnerable);
}

TEST_F(DashJumpTest, ATargetFarFromEveryGraphIsNoLandingPoint) {
  // 8 beyond the walkable edge: no graph answers the nearest-point query there at all.
  UnitDashJumpEnemy* jump = Raider({0, 0, 19});
  // Widened so that 8.5 is well within reach and distance cannot be the reason for the refusal.
  jump->maxAttackJumpDistance = 20;
  const glm::vec3 from = jump->transform().position();
  Target({ETag::PlayerOwned}, glm::vec3(from.x, from.y, 27.5f));
  CheckNow(jump);
  EXPECT_FALSE(jump->dashJumpAnimRunning);
  EXPECT_EQ(jump->transform().position(), from) << "no leap into the void";
  EXPECT_FLOAT_EQ(jump->nextJumpPossibleIn, 12);
}

TEST_F(DashJumpTest, AJumpGivesBackTheInvulnerabilityItFound) {
  UnitDashJumpEnemy* jump = Raider({-5, 0, 0});
  Target({ETag::PlayerOwned}, jump->transform().position() + glm::vec3(6, 0, 0));
  Hp* own = jump->GetComponent<Hp>();
  own->invulnerable = true;  // a shield of its own
  CheckNow(jump);
  ASSERT_TRUE(w.StepUntil([&] { return !jump->dashJumpAnimRunning; }, 2));
  // 2 s, twice the added invulnerability, so the loan has surely run out when the flag is read.
  // Ending the loan must restore the value found at take-off and not simply clear it.
  w.harness.Step(40);
  EXPECT_EQ(jump->invulnerabilityLeft(), 0);
  EXPECT_TRUE(own->invulnerable) << "the shield outlives the jump";
}

TEST_F(DashJumpTest, ATargetDyingInTheAirGetsNoLandingAttack) {
  // The enemy lands where it aimed.
  UnitDashJumpEnemy* raider = Raider({-5, 0, -5});
  Hp* victim = Target({ETag::PlayerOwned}, raider->transform().position() + glm::vec3(6, 0, 0));
  CheckNow(raider);
  // Read right after take-off, before the victim is moved, for comparison with the landing.
  const glm::vec3 aimed = raider->landingPoint();
  w.harness.Step(4);
  victim->transform().SetPosition(aimed + glm::vec3(0, 0, 3));
  eng::Destroy(&victim->gameObject());
  ASSERT_TRUE(w.StepUntil([&] { return !raider->dashJumpAnimRunning; }, 2));
  EXPECT_EQ(raider->transform().position(), aimed);

  // The soldier follows its target in the air and lands on its last tracked point.
  UnitDashJump* soldier = Soldier({-5, 0, 8});
  // The raider from the first half now stands about 14 away, outside the soldier's band, so it
  // cannot be chosen in place of this target.
  Hp* enemy = Target({ETag::EnemyOwned}, soldier->transform().position() + glm::vec3(6, 0, 0));
  CheckNow(soldier);
  ASSERT_TRUE(soldier->dashJumpAnimRunning);
  const glm::vec3 moved = enemy->transform().position() + glm::vec3(0, 0, 2);
  enemy->transform().SetPosition(moved);
  // The soldier needs these steps between the move and the removal to see the new position;
  // without them its last tracked point would still be the old one.
  w.harness.Step(4);
  eng::Destroy(&enemy->gameObject());
  ASSERT_TRUE(w.StepUntil([&] { return !soldier->dashJumpAnimRunning; }, 2));
  EXPECT_EQ(soldier->transform().position(), moved);
}

TEST_F(DashJumpTest, AJumpCutShortGivesTheUnitEverythingBack) {
  UnitDashJump* jump = Soldier({-5, 0, 0});
  auto* mover = jump->GetComponent<PathfindMovementPlayerunit>();
  // Hold position is set before the jump to show that switching the mover off and on again does
  // not lose the order.
  mover->HoldPosition(true);
  Hp* own = jump->GetComponent<Hp>();
  Target({ETag::EnemyOwned}, jump->transform().position() + glm::vec3(6, 0, 0));
  CheckNow(jump);
  ASSERT_TRUE(jump->dashJumpAnimRunning);
  w.harness.Step(3);
  // No step lies between off and on, so the cleanup has to happen in the switching itself and not
  // in a later update.
  jump->SetEnabled(false);
  jump->SetEnabled(true);
  EXPECT_FALSE(jump->dashJumpAnimRunning);
  EXPECT_LT(jump->transform().position().y, 0.5f) << "back on the ground";
  EXPECT_TRUE(mover->enabled());
  EXPECT_TRUE(mover->HoldPosition());
  EXPECT_TRUE(jump->GetComponent<AutoAttack>()->enabled());
  // A jump cut short ends the loan of invulnerability at once, without the extra second that
  // follows a landing.
  EXPECT_FALSE(own->invulnerable);

  // The object switched off in the air: the same.
  CheckNow(jump);
  ASSERT_TRUE(jump->dashJumpAnimRunning);
  // Switching the object off leaves the components' own enabled flags alone, so this way of
  // stopping has to be handled as well as the one above.
  jump->gameObject().SetActive(false);
  jump->gameObject().SetActive(true);
  EXPECT_FALSE(jump->dashJumpAnimRunning);
  EXPECT_TRUE(mover->isActiveAndEnabled());
  EXPECT_TRUE(jump->GetComponent<AutoAttack>()->isActiveAndEnabled());
  EXPECT_FALSE(own->invulnerable);

  // A jump of no duration lands in its next frame.
  jump->jumpDuration = 0;
  CheckNow(jump);
  ASSERT_TRUE(jump->dashJumpAnimRunning);
  // No time passes and the jump has no duration, so progress worked out as time over duration
  // would be 0 / 0. The checks below make sure that no such value reaches the position.
  jump->Step(0);
  EXPECT_FALSE(jump->dashJumpAnimRunning);
  const glm::vec3 p = jump->transform().position();
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
}

}  // namespace
}  // namespace vostamar

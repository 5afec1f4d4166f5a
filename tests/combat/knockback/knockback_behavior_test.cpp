// The throw on a real navmesh: the flight arc, the drop at a ledge, the flight in place, the
// stagger and the recovery; pushes in a row, pushes without force, frozen frames, a unit that
// goes down in the air, and the attackers that throw (on hit, with an attack, by trigger).
#include "combat/knockback/knockback_behavior.h"

#include <gtest/gtest.h>

#include <cmath>

#include "combat/auto_attack.h"
#include "combat/hp.h"
#include "combat/knockback/knockback_triggered_auto.h"
#include "combat/knockback/knockback_utils.h"
#include "combat/weapon.h"
#include "combat/weapon_effects/knockback_effect.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/render/particle_system.h"
#include "tests/combat/movement_test_world.h"

namespace vostamar {
namespace {

using testing::MoverWorld;

// Pushes units on a real navmesh and steps the world frame by frame, checking how a throw moves
// through its Arc, Drop and Stagger phases and hands the unit back. Both floors are built in
// SetUp, Enemy then places a unit with all the needed components, Push starts a throw directly,
// and RunOut steps until it is over. Later tests start the same throw through a weapon effect, an
// attacker and a timed trigger. The mover and the attack are off during a throw, so nearly each
// test ends by checking who switched them back on.
bool Finite(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

/// A floor from z = -10 to 0 and, past a 3-unit chasm, another from z = 3 to 13.
struct KnockbackTest : ::testing::Test {
  MoverWorld w;
  // The frame length is a parameter so that a derived fixture can run the same world with longer
  // frames.
  explicit KnockbackTest(float delta = 1.0f / 60.0f) : w(delta) {}
  void SetUp() override {
    // A fixed seed makes random choices repeat from run to run.
    eng::Random::InitState(3);
    w.Floor({0, 0, -5}, {20, 10});
    w.Floor({0, 0, 8}, {20, 10});
    // Both floors must exist before the navmesh is built from them.
    w.Build();
  }

  struct Thrown {
    PathfindMovementEnemy* mover;
    Hp* hp;
    KnockbackBehavior* kb;
    AutoAttack* attack;
  };
  Thrown Enemy(const glm::vec3& at, bool knockOut = false, float gravity = 20) {
    Thrown t{};
    t.mover = w.Enemy(at, [&](PathfindMovementEnemy& m) {
      // With such a long interval the mover does not plan new paths during a test, so any movement
      // comes from the push.
      m.recalculatePathInterval = 1e6f;
      t.hp = m.gameObject().AddComponent<Hp>();
      t.hp->maxHp = 50;
      t.hp->getsKnockedOutInsteadOfDying = knockOut;
      t.attack = m.gameObject().AddComponent<AutoAttack>();
      t.kb = m.gameObject().AddComponent<KnockbackBehavior>();
      // Set inside the setup callback, before the component starts, because gravity is checked at
      // start.
      t.kb->gravity = gravity;
    });
    return t;
  }
  /// A full-strength push along `direction`.
  static void Push(const Thrown& t, const glm::vec3& direction, float force,
                   float sqrDistance = 0) {
    // The distance is passed squared and compared with a range of 10. The default of 0 puts the
    // unit at the source, where the push has its full force.
    t.kb->ApplyKnockback(direction, sqrDistance, 10, force, t.hp, t.mover, t.mover->RVO(),
                         t.hp->AutoAttacks(), nullptr, 0, nullptr);
  }
  // Returns false on a timeout, so callers assert it; otherwise later checks would read a unit
  // still in flight.
  bool RunOut(const Thrown& t, float seconds = 3) {
    return w.StepUntil([&] { return !t.kb->knockingBack; }, seconds);
  }
};

TEST_F(KnockbackTest, AFullPushFliesItsArcStaggersAndGivesTheUnitBack) {
  Thrown t = Enemy({0, 0, -9});
  const glm::vec3 start = t.mover->transform().position();
  Push(t, {0, 0, 1}, 3);
  EXPECT_FALSE(t.mover->enabled());
  EXPECT_FALSE(t.attack->enabled());
  float peak = 0;
  int flightFrames = 0;
  // The limit of 100 frames ends the loop if the phase never changes, so the test fails instead of
  // hanging.
  while (t.kb->phase == KnockbackBehavior::KnockbackPhase::Arc && flightFrames < 100) {
    w.harness.Step();
    ++flightFrames;
    peak = std::max(peak, t.mover->transform().position().y - start.y);
  }
  EXPECT_NEAR(flightFrames, 24, 1) << "0.4 s at 60 frames a second";
  EXPECT_NEAR(peak, 1.5f, 0.01f);
  EXPECT_EQ(t.kb->phase, KnockbackBehavior::KnockbackPhase::Stagger);
  ASSERT_TRUE(RunOut(t));
  const glm::vec3 end = t.mover->transform().position();
  // A force of 3 is a distance here: from z = -9 to -6, leaving room for a second push to -3
  // before the ledge at 0.
  EXPECT_NEAR(end.z, start.z + 3, 0.05f);
  EXPECT_NEAR(end.y, start.y, 1e-4f);
  EXPECT_TRUE(t.mover->enabled());
  EXPECT_TRUE(t.attack->enabled());

  // The second push flies its own arc rather than snapping to its end.
  Push(t, {0, 0, 1}, 3);
  w.harness.Step(2);
  const glm::vec3 early = t.mover->transform().position();
  // After 2 of about 24 frames a steady flight has covered 3 * 2 / 24 = 0.25, so reaching 0.5
  // would mean time left over from the first push was reused.
  EXPECT_LT(early.z, end.z + 0.5f);
  EXPECT_GT(early.y, end.y + 0.1f);
  ASSERT_TRUE(RunOut(t));
  EXPECT_NEAR(t.mover->transform().position().z, end.z + 3, 0.05f);
}

// The push aims from z = -3 to z = 5, which lies on the far floor. A valid end point is not
// enough: the path between crosses the chasm, so the flight has to stop at the ledge.
TEST_F(KnockbackTest, AnArcLeavingTheGroundLaterDropsAtTheLedge) {
  Thrown t = Enemy({0, 0, -3});
  Push(t, {0, 0, 1}, 8);
  ASSERT_TRUE(w.StepUntil([&] { return t.kb->phase != KnockbackBehavior::KnockbackPhase::Arc; },
                          1));
  ASSERT_EQ(t.kb->phase, KnockbackBehavior::KnockbackPhase::Drop);
  EXPECT_FALSE(t.kb->fakeFly);
  const float h = t.kb->yAtLockTime - t.kb->lastvalidNearestY;  // height above the ground
  EXPECT_NEAR(t.kb->lastvalidNearestY, 0, 0.15f);
  EXPECT_GT(h, 0.1f);
  // Free fall from height h takes sqrt(2h / g). At gravity 20, a height of 0.9 would take sqrt(1.8
  // / 20) = 0.3 s.
  EXPECT_NEAR(t.kb->dropDuration, std::sqrt(2 * h / 20), 1e-5f);
  int dropFrames = 0;
  float maxZ = -100;
  while (t.kb->phase == KnockbackBehavior::KnockbackPhase::Drop && dropFrames < 200) {
    w.harness.Step();
    ++dropFrames;
    maxZ = std::max(maxZ, t.mover->transform().position().z);
  }
  EXPECT_NEAR(dropFrames * w.harness.delta, t.kb->dropDuration, w.harness.delta + 1e-4f);
  // The unit must fall straight down where it was locked; keeping its forward speed would carry it
  // past the ledge at 0.
  EXPECT_LT(maxZ, 0.1f) << "never over the chasm";
  EXPECT_FLOAT_EQ(t.mover->transform().position().y, t.kb->lastvalidNearestY)
      << "on the ground below";
  ASSERT_TRUE(RunOut(t));
  EXPECT_TRUE(t.mover->enabled());
  const glm::vec3 p = t.mover->transform().position();
  // The landing point has to be on the navmesh, or the mover could not walk on from there.
  EXPECT_NEAR(eng::Distance(t.mover->GetNearestGroundPosition(p), p), 0, 0.1f);
}

TEST_F(KnockbackTest, AUnitAtTheEdgeOfTheRangeIsNotMovedButStaggers) {
  Thrown t = Enemy({0, 0, -8});
  eng::GameObject* vfx = w.harness.scene().CreateGameObject("Stars");
  t.kb->staggerVFX = vfx;
  const glm::vec3 start = t.mover->transform().position();
  // The squared distance 100 equals the range of 10 squared.
  Push(t, {0, 0, 1}, 4, 100);  // at 10 of maxRange 10: the default curve gives no force
  EXPECT_EQ(t.kb->phase, KnockbackBehavior::KnockbackPhase::Stagger);
  EXPECT_TRUE(vfx->activeSelf());
  ASSERT_TRUE(RunOut(t));
  EXPECT_FALSE(vfx->activeSelf());
  // Compared exactly, without a tolerance: a push without force must not write a new position at
  // all.
  EXPECT_EQ(t.mover->transform().position(), start);

  // No force at all, and no stun curve: the same stagger, never a flight to a stale endpoint.
  Push(t, {0, 0, 1}, 0);
  EXPECT_EQ(t.kb->phase, KnockbackBehavior::KnockbackPhase::Stagger);
  ASSERT_TRUE(RunOut(t));
  EXPECT_EQ(t.mover->transform().position(), start);
}

TEST_F(KnockbackTest, FrozenFramesAndZeroDurationsDivideByNothing) {
  Thrown t = Enemy({0, 0, -8});
  Push(t, {0, 0, 1}, 4);
  // Stepping by 0 stands for a paused game. Neither the position nor the phase may change, however
  // often it happens.
  for (int i = 0; i < 5; ++i) t.kb->Step(0);
  EXPECT_TRUE(Finite(t.mover->transform().position()));
  EXPECT_EQ(t.kb->phase, KnockbackBehavior::KnockbackPhase::Arc) << "time stands still";
  ASSERT_TRUE(RunOut(t));

  t.kb->knockbackDuration = 0;
  Push(t, {0, 0, 1}, 4);
  // With no flight time there is no progress to compute, so the push goes straight to the stagger
  // instead of dividing by 0.
  EXPECT_EQ(t.kb->phase, KnockbackBehavior::KnockbackPhase::Stagger);
  t.kb->Step(0);
  EXPECT_TRUE(Finite(t.mover->transform().position()));
  ASSERT_TRUE(RunOut(t));
  // No height, or a negative one, gives no fall time; the square root of a negative number would
  // be NaN and would spoil the position.
  EXPECT_EQ(t.kb->CalculateDropDuration(0), 0);
  EXPECT_EQ(t.kb->CalculateDropDuration(-1), 0);
}

TEST_F(KnockbackTest, AUnitKnockedOutInTheAirIsNotPutBack) {
  Thrown t = Enemy({0, 0, -8}, /*knockOut=*/true);
  Push(t, {0, 0, 1}, 4);
  // Five frames into a flight of about 24, so the unit is still in the air when it goes down.
  w.harness.Step(5);
  t.hp->TakeDamage(1000, nullptr, false, false);
  // The throw still runs to its end, but finishing it must not enable the mover and attack of a
  // downed unit. That is left to Revive, checked below.
  ASSERT_TRUE(RunOut(t));
  EXPECT_FALSE(t.mover->enabled()) << "the mover stays as the knock-out left it";
  EXPECT_FALSE(t.attack->enabled());
  t.hp->Revive(true, 1);
  EXPECT_TRUE(t.mover->enabled());
}

TEST_F(KnockbackTest, GravityOfZeroIsRefusedAndACutPushGivesTheUnitBack) {
  eng::ScopedLogCapture log;
  Thrown t = Enemy({0, 0, -8});
  Push(t, {0, 0, 1}, 4);
  w.harness.Step(3);
  // Disabling the behavior in mid-flight has to end the push at once, since without further steps
  // nothing else would return the mover and the attack.
  t.kb->SetEnabled(false);
  EXPECT_FALSE(t.kb->knockingBack);
  EXPECT_TRUE(t.mover->enabled());
  EXPECT_TRUE(t.attack->enabled());

  // Gravity is the divisor in the fall time, so a value of 0 is refused at start and the behavior
  // disables itself.
  Thrown refused = Enemy({3, 0, -8}, false, 0);
  EXPECT_TRUE(log.Contains("gravity"));
  EXPECT_TRUE(refused.kb->refused());
  EXPECT_FALSE(refused.kb->enabled());
  const glm::vec3 start = refused.mover->transform().position();
  eng::Transform* source = &w.harness.scene().CreateGameObject("Source")->transform();
  // Half a unit behind, with a range of 10 and a full circle, so neither distance nor angle can be
  // why the unit stays put.
  source->SetPosition(start - glm::vec3(0, 0, 0.5f));
  EXPECT_TRUE(KnockbackUtils::ApplyKnockback(
      KnockbackUtils::Radial(nullptr, {ETag::EnemyOwned}, {}, source, 10, 10, 4, 360)));
  w.harness.Step(60);
  EXPECT_EQ(refused.mover->transform().position(), start);
}

/// With a chasm right ahead, a first frame of 0.2 s already leaves the ground.
struct KnockbackLongFrameTest : KnockbackTest {
  // One frame of 0.2 s is half of the 0.4 s flight, so the first step lands in the middle of the
  // arc.
  KnockbackLongFrameTest() : KnockbackTest(0.2f) {}
};

TEST_F(KnockbackLongFrameTest, ALockOnTheFirstFrameFliesInPlace) {
  // Halfway along a push of 8 the unit would be near z = -0.7 + 4 = 3.3, beyond the ledge at 0, so
  // there is no earlier airborne point to drop from.
  Thrown t = Enemy({0, 0, -0.7f});
  const glm::vec3 start = t.mover->transform().position();
  Push(t, {0, 0, 1}, 8);
  w.harness.Step();
  // Instead of dropping, the unit stays in the Arc phase and plays just the height over its
  // starting point, where it comes down again.
  EXPECT_TRUE(t.kb->fakeFly);
  EXPECT_EQ(t.kb->phase, KnockbackBehavior::KnockbackPhase::Arc);
  const glm::vec3 mid = t.mover->transform().position();
  EXPECT_FLOAT_EQ(mid.x, start.x);
  EXPECT_FLOAT_EQ(mid.z, start.z);
  EXPECT_GT(mid.y, start.y + 1) << "the vertical arc plays";
  ASSERT_TRUE(RunOut(t));
  EXPECT_FALSE(t.kb->fakeFly);
  EXPECT_NEAR(eng::Distance(t.mover->transform().position(), start), 0, 1e-4f);
}

}  // namespace
}  // namespace vostamar

namespace vostamar {
namespace {

TEST_F(KnockbackTest, AHeldUnitHoldsAgainAfterThePush) {
  PathfindMovementPlayerunit* unit = w.Unit({0, 0, -8}, [](PathfindMovementPlayerunit& m) {
    m.gameObject().AddComponent<Hp>();
    m.gameObject().AddComponent<KnockbackBehavior>();
  });
  // Holding is set before the push, so the throw must remember it: enabling the mover again would
  // not by itself show that the unit still holds.
  unit->HoldPosition(true);
  auto* kb = unit->GetComponent<KnockbackBehavior>();
  Hp* hp = unit->GetComponent<Hp>();
  // Pushed sideways by 2 on a floor 20 wide, so no ledge takes part in this test.
  kb->ApplyKnockback({1, 0, 0}, 0, 10, 2, hp, unit, unit->RVO(), hp->AutoAttacks(), nullptr, 0,
                     nullptr);
  EXPECT_TRUE(kb->knockingBack);
  ASSERT_TRUE(w.StepUntil([&] { return !kb->knockingBack; }, 3));
  EXPECT_TRUE(unit->enabled());
  EXPECT_TRUE(unit->HoldPosition());
}

TEST_F(KnockbackTest, OnHitEffectThrowsAwayFromTheAttackerAndARangeOfZeroIsRefused) {
  Thrown t = Enemy({0, 0, -8});
  const glm::vec3 start = t.mover->transform().position();
  TaggedObject* attacker = w.Tagged({ETag::PlayerOwned}, start - glm::vec3(0, 0, 1), "Hero");
  auto effect = std::make_shared<KnockbackEffect>();
  effect->maxForce = 3;
  effect->mustHaveTags = {ETag::EnemyOwned};
  auto weapon = std::make_shared<Weapon>();
  weapon->directDamage.push_back({{}, 1, 1});
  weapon->additionalWeaponEffects.push_back(effect);
  // The direct damage of 1 leaves the target alive with most of its 50 points, so the added effect
  // has a standing unit to throw.
  weapon->Attack(start, t.hp, glm::vec3(0), attacker, 1, 1);
  EXPECT_TRUE(t.kb->knockingBack);
  ASSERT_TRUE(RunOut(t));
  EXPECT_NEAR(t.mover->transform().position().z, start.z + 0.9f * 3, 0.05f)
      << "1 of 10 away: nine tenths of the force, away from the attacker";

  eng::ScopedLogCapture log;
  // The weapon shares this effect object, so the change reaches its next attack. OnLoaded is
  // called by hand because nothing here comes from a content file.
  effect->maxRange = 0;
  effect->OnLoaded();
  EXPECT_TRUE(log.Contains("maxRange"));
  weapon->Attack(start, t.hp, glm::vec3(0), attacker, 1, 1);
  // A range of 0 would make the distance falloff divide by 0, so the refused effect throws nobody.
  EXPECT_FALSE(t.kb->knockingBack);
}

TEST_F(KnockbackTest, TheKnockbackAttackerPlaysItsEffectOnEveryAttack) {
  Thrown t = Enemy({0, 0, -8});
  AutoAttackWithKnockback* attacker = nullptr;
  eng::ParticleSystem* fx = nullptr;
  {
    eng::ActivationBatch batch(w.harness.engine());
    eng::GameObject* go = w.harness.scene().CreateGameObject("Brute");
    go->transform().SetPosition({0, 0, -9});
    go->AddComponent<TaggedObject>()->tags = {ETag::PlayerOwned};
    attacker = go->AddComponent<AutoAttackWithKnockback>();
    attacker->targetPriorities = {MoverWorld::Rule({ETag::EnemyOwned}, 5)};
    // Long enough that one attack at most happens in the two steps below, which makes the particle
    // count exact.
    attacker->cooldownDuration = 10;
    attacker->maxForce = 2;
    attacker->areaAngle = 91;
    attacker->mustHaveTags = {ETag::Boss};  // nobody to throw
    fx = go->AddComponent<eng::ParticleSystem>();
    // Particles live far longer than the test, so bursts add up: 5 after the first attack, 10
    // after the second.
    fx->startLifetime = 10;
    fx->burstOnPlay = 5;
    attacker->knockbackEffect = fx;
  }
  w.harness.Step(2);
  EXPECT_EQ(fx->particleCount(), 5) << "played with nobody thrown";
  // The particle arc takes over the attack's area angle, so the effect shows the width that is
  // really hit.
  EXPECT_FLOAT_EQ(fx->shapeArc, 91);
  EXPECT_FALSE(t.kb->knockingBack);

  attacker->mustHaveTags = {ETag::EnemyOwned};
  // Clearing the cooldown lets the next step attack at once; with the tags now matching, the same
  // attack throws the target.
  attacker->cooldown = 0;
  w.harness.Step();
  EXPECT_TRUE(t.kb->knockingBack);
  EXPECT_EQ(fx->particleCount(), 10);
}

TEST_F(KnockbackTest, TheTriggeredKnockbackWaitsForSomeoneNearThenThrowsEveryoneInReach) {
  Thrown far = Enemy({0, 0, -3});
  KnockbackTriggeredAuto* trigger = nullptr;
  {
    eng::ActivationBatch batch(w.harness.engine());
    eng::GameObject* go = w.harness.scene().CreateGameObject("Brute");
    go->transform().SetPosition({0, 0, -8});
    trigger = go->AddComponent<KnockbackTriggeredAuto>();
    trigger->maxForce = 2;
    trigger->mustHaveTags = {ETag::EnemyOwned};
  }
  w.harness.Step();
  // The random start keeps several triggers from all looking for targets in the same frame.
  EXPECT_GE(trigger->cooldown, 0);
  EXPECT_LE(trigger->cooldown, 1) << "a random start phase of at most a second";
  trigger->cooldown = 0;
  trigger->Step(0.01f);
  // The far enemy is 5 away. Finding nobody sets the short wait of 1 rather than the full
  // cooldown, so someone who comes near is noticed soon.
  EXPECT_FLOAT_EQ(trigger->cooldown, 1) << "nobody within 3.5: looks again after checkRate";
  EXPECT_FALSE(far.kb->knockingBack);

  Thrown near = Enemy({1, 0, -7});
  // This step uses up the wait of 1. The new enemy is about 1.4 away, inside 3.5, so the throw
  // fires and the full cooldown of 5 begins.
  trigger->Step(1);
  EXPECT_FLOAT_EQ(trigger->cooldown, 5);
  EXPECT_TRUE(near.kb->knockingBack);
  // Two distances are at work: someone within 3.5 sets it off, but then everyone within 10 is
  // thrown.
  EXPECT_TRUE(far.kb->knockingBack) << "5 away, inside the reach of 10";
}

}  // namespace
}  // namespace vostamar

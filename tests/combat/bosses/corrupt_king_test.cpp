// The corrupt king's parts: the target lists it swaps in by its health against the castle's (as
// they are, commanded units not excluded), a level without a castle, the appearance that frees
// walking, model and jumping in turn, the animation triggers and the projectile marker.
#include "combat/bosses/corrupt_king.h"
#include "combat/bosses/corrupt_king_markers.h"

#include <gtest/gtest.h>

#include <cmath>

#include "combat/auto_attack.h"
#include "combat/hp.h"
#include "combat/pathfind_movement_enemy.h"
#include "combat/unit_dash_jump.h"
#include "core/castle_center.h"
#include "engine/core/transform.h"
#include "engine/render/animator.h"
#include "engine/render/shapes.h"
#include "tests/combat/movement_test_world.h"

namespace vostamar {
namespace {

using testing::MoverWorld;

TEST(CorruptKingGround, TheKingsHealthPlusAMarginAgainstTheCastles) {
  // The castle's share is built from the same sum that the king's side is compared with, so the
  // tie is exact and no rounding tips it.
  const float equal = 0.35f + CorruptKingGround::kHealthMargin;
  const struct {
    float own, castle;
    int side;
  } cases[] = {{0.5f, 0.6f, 1}, {0.3f, 0.6f, -1}, {0.35f, equal, 0}, {0, 0.1f, 1}, {0, 1, -1}};
  // With the margin of 0.15, a king at 0.5 counts as 0.65 and beats 0.6, while one at 0.3 counts
  // as 0.45 and loses. Even at 0 health he beats a castle at 0.1.
  for (auto c : cases) EXPECT_EQ(CorruptKingGround::Side(c.own, c.castle), c.side) << c.own;
}

// The floor must be laid before the world is built, and both are done before a test places its
// king on it.
struct CorruptKingTest : ::testing::Test {
  MoverWorld w{0.1f};
  void SetUp() override {
    w.Floor({0, 0, 0}, {40, 40});
    w.Build();
  }
  // The batch delays activation until the function returns, so the health component wakes with its
  // maximum of 1000 already set.
  Hp* Castle() {
    eng::ActivationBatch batch(w.harness.engine());
    eng::GameObject* go = w.harness.scene().CreateGameObject("Castle");
    go->AddComponent<CastleCenter>();
    Hp* hp = go->AddComponent<Hp>();
    hp->maxHp = 1000;
    return hp;
  }
  // The caller's setup runs last, when health, attacker and jumper are already on the object, so
  // parts added there can look them up. The huge path interval keeps repeated path searches out of
  // these tests.
  PathfindMovementEnemy* King(const std::function<void(PathfindMovementEnemy&)>& setup) {
    return w.Enemy({5, 0, 5}, [&](PathfindMovementEnemy& m) {
      m.recalculatePathInterval = 1e6f;
      m.gameObject().AddComponent<Hp>()->maxHp = 100;
      m.gameObject().AddComponent<AutoAttack>();
      m.gameObject().AddComponent<UnitDashJumpEnemy>();
      setup(m);
    });
  }
};

TEST_F(CorruptKingTest, ListsAreSwappedInAsTheyAreAndKeptWithoutACastle) {
  Hp* castle = Castle();
  CorruptKingGround* ground = nullptr;
  PathfindMovementEnemy* mover = King([&](PathfindMovementEnemy& m) {
    ground = m.gameObject().AddComponent<CorruptKingGround>();
    ground->attackIfOwnHealthHigherThanCastleCenter = {
        MoverWorld::Rule({ETag::PlayerOwned, ETag::Building}, 50)};
    ground->attackIfOwnHealthLowerThanCastleCenter = {
        MoverWorld::Rule({ETag::PlayerOwned, ETag::AUTO_Alive}, 50)};
    ground->jumpIfOwnHealthLowerThanCastleCenter = {MoverWorld::Rule({ETag::CastleCenter}, 50)};
  });
  w.harness.Step(2);
  // 1 + 0.15 above the castle's 1: the "higher" list, exactly as authored.
  ASSERT_EQ(mover->targetPriorities.size(), 1u);
  EXPECT_EQ(mover->targetPriorities[0].mustHaveTags,
            (std::vector<ETag>{ETag::PlayerOwned, ETag::Building}));
  EXPECT_TRUE(mover->targetPriorities[0].mayNotHaveTags.empty()) << "commanded units not excluded";
  // This leaves 10 of 100 health: 0.1 + 0.15 = 0.25 is below the full castle's 1, so both the
  // walking and the jumping lists change to the "lower" ones.
  mover->GetComponent<Hp>()->TakeDamage(90, nullptr, false, false);
  w.harness.Step();
  EXPECT_EQ(mover->targetPriorities[0].mustHaveTags[1], ETag::AUTO_Alive);
  EXPECT_EQ(mover->GetComponent<UnitDashJumpEnemy>()->targetPriorities[0].mustHaveTags[0],
            ETag::CastleCenter);
  eng::Destroy(&castle->gameObject());
  w.harness.Step(2);
  // Full health would bring the "higher" list back if a castle still stood. Without one there is
  // nothing to compare with, so the last list stays.
  mover->GetComponent<Hp>()->Heal(90);
  w.harness.Step(2);
  EXPECT_EQ(mover->targetPriorities[0].mustHaveTags[1], ETag::AUTO_Alive) << "kept";
}

TEST_F(CorruptKingTest, TheAppearanceFreesWalkingAndModelAfterThreeAndJumpingAfterSix) {
  CorruptedKingSpawnHelper* helper = nullptr;
  eng::GameObject* model = nullptr;
  PathfindMovementEnemy* mover = King([&](PathfindMovementEnemy& m) {
    // The speed is set before the helper is added, because the helper holds it at 0 and later
    // gives this value back.
    m.movementSpeed = 3;
    model = w.harness.scene().CreateGameObject("Model", &m.transform());
    helper = m.gameObject().AddComponent<CorruptedKingSpawnHelper>();
    helper->meshParent = model;
  });
  UnitDashJumpEnemy* jump = mover->GetComponent<UnitDashJumpEnemy>();
  // The checks fall at 2.5, 3.5 and 6.5 s, half a second to either side of the two moments, so
  // frame rounding cannot change the results.
  w.harness.StepSeconds(2.5f);
  EXPECT_FLOAT_EQ(mover->movementSpeed, 0);
  EXPECT_FALSE(model->activeSelf());
  EXPECT_FALSE(jump->enabled());
  w.harness.StepSeconds(1.0f);
  EXPECT_FLOAT_EQ(mover->movementSpeed, 3);
  EXPECT_TRUE(model->activeSelf());
  EXPECT_FALSE(jump->enabled());
  w.harness.StepSeconds(3.0f);
  EXPECT_TRUE(jump->enabled());
  EXPECT_EQ(mover->GetComponent<CorruptedKingSpawnHelper>(), nullptr) << "removed itself";
}

TEST_F(CorruptKingTest, AttacksAndJumpsSetTheirAnimatorTriggers) {
  CorruptKingStage2AnimControl* control = nullptr;
  eng::Animator* animator = nullptr;
  PathfindMovementEnemy* mover = King([&](PathfindMovementEnemy& m) {
    animator = m.gameObject().AddComponent<eng::Animator>();
    control = m.gameObject().AddComponent<CorruptKingStage2AnimControl>();
    control->animator = animator;
    control->jumper = m.GetComponent<UnitDashJumpEnemy>();
  });
  // The control needs a frame to start and connect to the events. They are then raised by hand,
  // with no frame between raising and reading, so a set trigger is still there to be seen.
  w.harness.Step();
  mover->GetComponent<AutoAttack>()->onAttackTriggered.Invoke();
  EXPECT_TRUE(animator->GetBool("Attack"));
  EXPECT_FALSE(animator->GetBool("JumpAttack"));
  mover->GetComponent<UnitDashJumpEnemy>()->onStartJump.Invoke(glm::vec3(3, 0, 3));
  EXPECT_TRUE(animator->GetBool("JumpAttack"));
}

TEST_F(CorruptKingTest, TheJumpMarkerGrowsInShrinksFadesAndGoes) {
  CorruptKingJumpMarker* marker = nullptr;
  eng::ShapeDisc *inner = nullptr, *outer = nullptr;
  {
    // Activation waits for the end of the block, so the marker wakes with its discs, times and
    // colour assigned.
    eng::ActivationBatch batch(w.harness.engine());
    eng::GameObject* go = w.harness.scene().CreateGameObject("Marker");
    inner = w.harness.scene()
                .CreateGameObject("Inner", &go->transform())
                ->AddComponent<eng::ShapeDisc>();
    inner->radius = 2;
    outer = w.harness.scene()
                .CreateGameObject("Outer", &go->transform())
                ->AddComponent<eng::ShapeDisc>();
    outer->color = {1, 0, 0, 1};
    marker = go->AddComponent<CorruptKingJumpMarker>();
    marker->innerDisc = inner;
    marker->outerDisc = outer;
    marker->overallTime = 1;
    marker->scaleUpTime = 0.2f;
    marker->fadeColor = {1, 0, 0, 0};
  }
  // The marker destroys its own object, so a reference that turns empty is needed to check for it.
  eng::Ref<eng::GameObject> object = &marker->gameObject();
  w.harness.StepSeconds(0.5f);
  // Halfway through its 1 s the marker has long finished the 0.2 s of growing. The inner radius
  // has gone from 2 to about 1 and the outer alpha from 1 to about 0.5, and the tolerance covers a
  // frame of overshoot.
  EXPECT_FLOAT_EQ(inner->transform().localScale().x, 1);
  EXPECT_NEAR(inner->radius, 1, 0.11f);
  EXPECT_NEAR(outer->color.a, 0.5f, 0.11f);
  w.harness.StepSeconds(0.7f);
  EXPECT_FALSE(object) << "removed after its time";
  EXPECT_EQ(CorruptKingJumpMarker::Fraction(1, 0), 0) << "a zero time gives 0";
}

TEST_F(CorruptKingTest, ABlastOfNoTimeEndsAtItsLastScaleAndColour) {
  CorruptKingBlastCircle* blast = nullptr;
  eng::ShapeDisc* disc = nullptr;
  {
    eng::ActivationBatch batch(w.harness.engine());
    eng::GameObject* go = w.harness.scene().CreateGameObject("Blast");
    disc = go->AddComponent<eng::ShapeDisc>();
    disc->color = {1, 1, 1, 1};
    blast = go->AddComponent<CorruptKingBlastCircle>();
    blast->disc = disc;
    // A zero duration would make the progress a division by zero. The blast must jump to the end
    // of its curve, scale 3, and to its target colour.
    blast->animationTime = 0;
    blast->targetColor = {0, 0, 0, 0};
    blast->scaleCurve = eng::AnimationCurve::Linear(0, 0, 1, 3);
  }
  w.harness.Step(3);
  EXPECT_FLOAT_EQ(blast->transform().localScale().x, 3);
  EXPECT_FLOAT_EQ(disc->color.a, 0);
  // A NaN from 0 / 0 would spread into the colour channels, so one of them is checked directly.
  EXPECT_FALSE(std::isnan(disc->color.r));
}

// The fire blast that carries the circle comes from a weapon's pool: each use grows and fades
// from its first look again.
TEST_F(CorruptKingTest, ABlastTakenAgainFromItsPoolPlaysAgain) {
  CorruptKingBlastCircle* blast = nullptr;
  eng::ShapeDisc* disc = nullptr;
  {
    eng::ActivationBatch batch(w.harness.engine());
    eng::GameObject* go = w.harness.scene().CreateGameObject("Blast");
    disc = go->AddComponent<eng::ShapeDisc>();
    disc->color = {1, 0.5f, 0, 1};
    blast = go->AddComponent<CorruptKingBlastCircle>();
    blast->disc = disc;
    blast->animationTime = 0.5f;
    blast->targetColor = {1, 0.5f, 0, 0};
    blast->scaleCurve = eng::AnimationCurve::Linear(0, 0.5f, 1, 2);
  }
  // One second is twice the animation time, so the blast has finished. Unlike the jump marker its
  // object stays, which is what lets a pool use it again.
  w.harness.StepSeconds(1);
  EXPECT_FLOAT_EQ(disc->color.a, 0) << "faded out";
  // Switching the object off and on stands in for its return to the pool and the next use. The
  // colour is checked before any frame runs, so the reset has to happen on activation.
  blast->gameObject().SetActive(false);
  blast->gameObject().SetActive(true);
  EXPECT_FLOAT_EQ(disc->color.a, 1) << "its first colour again";
  w.harness.Step();
  // The curve runs from 0.5 to 2, so a blast that kept its old progress would still be at 2. A
  // fifth of the way through, for example, the scale is 0.5 + 0.2 * 1.5 = 0.8 and the alpha is
  // 0.8.
  EXPECT_LT(blast->transform().localScale().x, 1) << "growing from small again";
  EXPECT_GT(disc->color.a, 0.5f);
}

}  // namespace
}  // namespace vostamar

// The authored throwers and leapers on a real navmesh: the brute throws the barracks' soldiers,
// the runner leaps at a soldier, and a soldier leaps at a raider; every figure that can be thrown
// shows its circling stars over its head while it staggers, and only then.
#include <gtest/gtest.h>

#include "combat/auto_attack.h"
#include "combat/hp.h"
#include "combat/knockback/knockback_behavior.h"
#include "combat/pathfind_movement_enemy.h"
#include "combat/unit_dash_jump.h"
#include "core/game_start.h"
#include "engine/content/content.h"
#include "engine/content/instantiate.h"
#include "engine/content/type_registry.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/render/mesh_renderer.h"
#include "tests/combat/movement_test_world.h"

namespace vostamar {
namespace {

using testing::MoverWorld;

// Runs the authored templates on a small walkable floor and watches the flags their components
// raise. SetUp installs the content and registers the game types before a template loads, and
// opens the floor before the world is built. Each test places its figures, holds those that must
// not walk or attack, stops if loading reported errors, and then steps the world. The throw and
// leap tests let the figures act by themselves, while the stagger test calls the knockback
// directly.
struct AuthoredTest : ::testing::Test {
  MoverWorld w;
  eng::Content* content = nullptr;
  void SetUp() override {
    // Seeded before anything is loaded or placed, so draws from eng::Random repeat from run to
    // run.
    eng::Random::InitState(5);
    content = &eng::Content::Install(w.harness.engine(), VOSTAMAR_SOURCE_DIR "/content");
    RegisterAllGameTypes(content->types());
    w.OpenFloor({0, 0, 0}, {60, 60});
    w.Build();
  }
  // A template that fails to load is reported with its path but does not end the test, since a
  // helper that returns a value cannot use ASSERT. Callers check the content's error count after
  // placing.
  eng::GameObject* Place(const char* path, const glm::vec3& at) {
    eng::Template t = content->LoadTemplate(path);
    EXPECT_TRUE(t.valid()) << path;
    return eng::Instantiate(t, at, glm::quat(1, 0, 0, 0));
  }
  /// Keeps an object from walking or attacking on its own, so only the part under test acts.
  static void Hold(eng::GameObject* go) {
    // Each component is looked up on its own, so a figure lacking one of them is accepted.
    // Knockback and leap components stay enabled, which is why a held soldier can still be thrown
    // or leap.
    if (auto* m = go->GetComponent<PathfindMovement>()) m->SetEnabled(false);
    if (auto* a = go->GetComponent<AutoAttack>()) a->SetEnabled(false);
  }
};

TEST_F(AuthoredTest, TheBruteThrowsSoldiersStandingCloseToIt) {
  Place("templates/waves/enemies/brute.json", {0, 0, 0});
  eng::GameObject* near = Place("templates/units/soldier.json", {2.5f, 0, 0});
  // Stands on the other side of the brute at twice the distance, so its throw shows that the reach
  // extends past the soldier who is close.
  eng::GameObject* far = Place("templates/units/soldier.json", {-5, 0, 0});
  Hold(near);
  Hold(far);
  ASSERT_EQ(content->TakeErrorCount(), 0);
  auto* nearKb = near->GetComponent<KnockbackBehavior>();
  auto* farKb = far->GetComponent<KnockbackBehavior>();
  ASSERT_TRUE(nearKb && farKb);
  bool nearThrown = false, farThrown = false;
  w.StepUntil(
      [&] {
        // The flags latch: one throw may be over before the other begins, so reading both live in
        // the same frame could miss one.
        nearThrown = nearThrown || nearKb->knockingBack;
        farThrown = farThrown || farKb->knockingBack;
        return nearThrown && farThrown;
      },
      2);
  EXPECT_TRUE(nearThrown);
  EXPECT_TRUE(farThrown) << "within the brute's reach once someone is close";
  w.harness.StepSeconds(1);
  // The soldier began at x = 2.5 with the brute at 0, so a push away from it runs towards +x, and
  // passing 3 means at least half a unit of travel.
  EXPECT_GT(near->transform().position().x, 3) << "thrown away from the brute";
}

TEST_F(AuthoredTest, TheRunnerAndTheSoldierLeapAtTargetsInTheirBands) {
  // Apart: a leaper refuses a target that is itself in the air.
  eng::GameObject* runner = Place("templates/waves/enemies/runner.json", {0, 0, 0});
  Hold(Place("templates/units/soldier.json", {7, 0, 0}));
  eng::GameObject* soldier = Place("templates/units/soldier.json", {-20, 0, 0});
  eng::GameObject* raider = Place("templates/waves/enemies/raider.json", {-20, 0, 6});
  Hold(raider);
  // With its mover and attack off, the soldier can close the 6 units to the raider only through
  // its own leap component.
  Hold(soldier);
  ASSERT_EQ(content->TakeErrorCount(), 0);
  // Enemies and player units carry different leap components, so each is looked up by its own
  // type.
  auto* runnerJump = runner->GetComponent<UnitDashJumpEnemy>();
  auto* soldierJump = soldier->GetComponent<UnitDashJump>();
  ASSERT_TRUE(runnerJump && soldierJump);
  bool runnerLeapt = false, soldierLeapt = false;
  w.StepUntil(
      [&] {
        runnerLeapt = runnerLeapt || runnerJump->dashJumpAnimRunning;
        soldierLeapt = soldierLeapt || soldierJump->dashJumpAnimRunning;
        return runnerLeapt && soldierLeapt;
      },
      2);
  EXPECT_TRUE(runnerLeapt);
  EXPECT_TRUE(soldierLeapt);
}

TEST_F(AuthoredTest, EveryThrowableFigureSpinsItsStarsOverItsHeadOnlyWhileStaggering) {
  const char* paths[] = {
      "templates/units/soldier.json",           "templates/units/archer.json",
      "templates/units/captain.json",           "templates/waves/enemies/raider.json",
      "templates/waves/enemies/archer.json",    "templates/waves/enemies/brute.json",
      "templates/waves/enemies/runner.json",    "templates/waves/enemies/bomber.json",
      "templates/waves/enemies/shieldbearer.json", "templates/waves/enemies/skeleton.json",
      "templates/waves/enemies/spirit.json",    "templates/waves/enemies/vampire.json",
      "templates/waves/enemies/gravecaller.json", "templates/waves/enemies/catapult.json",
      "templates/bosses/corrupt_king.json",     "templates/bosses/mole_man.json",
  };
  // Figures stand 3 apart along x, from -24 for the first to 21 for the sixteenth.
  float x = -24;
  for (const char* path : paths) {
    SCOPED_TRACE(path);
    eng::GameObject* figure = Place(path, {x, 0, 0});
    x += 3;
    ASSERT_NE(figure, nullptr);
    Hold(figure);
    // Checked inside the loop, so a content error is reported under the path of the figure that
    // caused it.
    ASSERT_EQ(content->TakeErrorCount(), 0);
    auto* kb = figure->GetComponent<KnockbackBehavior>();
    auto* hp = figure->GetComponent<Hp>();
    auto* mover = figure->GetComponent<PathfindMovement>();
    ASSERT_TRUE(kb && hp && mover);
    eng::GameObject* stars = kb->staggerVFX.get();
    ASSERT_NE(stars, nullptr) << "no stagger effect";
    EXPECT_TRUE(stars->transform().IsChildOf(figure->transform())) << "the figure's own";
    EXPECT_FALSE(stars->GetComponentsInChildren<eng::MeshRenderer>(true).empty());
    w.harness.Step(2);
    EXPECT_FALSE(stars->activeInHierarchy()) << "hidden until a stagger";

    kb->ApplyKnockback({0, 0, 1}, 0, 10, 0, hp, mover, mover->RVO(), hp->AutoAttacks(), nullptr,
                       0, nullptr);  // no force: a stagger in place
    // No step lies between the call and these checks: with zero force the call itself must enter
    // Stagger and show the stars.
    ASSERT_EQ(kb->phase, KnockbackBehavior::KnockbackPhase::Stagger);
    EXPECT_TRUE(stars->activeInHierarchy());
    // Kept as a copy, so the turn made during the next three steps can be measured against it.
    const glm::quat before = stars->transform().rotation();
    w.harness.Step(3);
    EXPECT_GT(eng::Angle(stars->transform().rotation(), before), 10) << "they circle";
    // Both heights are world positions, so the stars must sit over 1.5 above the figure's own
    // origin, wherever that is.
    EXPECT_GT(stars->transform().position().y, figure->transform().position().y + 1.5f)
        << "over the head";
    // An ASSERT, because the check that the stars are gone means nothing while the stagger still
    // runs.
    ASSERT_TRUE(w.StepUntil([&] { return !kb->knockingBack; }, 2));
    EXPECT_FALSE(stars->activeInHierarchy()) << "gone with the stagger";
    // Removed before the next figure is placed, so the figures are tested one at a time.
    eng::Destroy(figure);
  }
}

}  // namespace
}  // namespace vostamar

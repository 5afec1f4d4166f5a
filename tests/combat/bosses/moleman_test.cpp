// The mole man on a real navmesh: the tunnel's exit (share of the way, random offset, length cap,
// snap to the walkable ground), a whole dig with its attack off and its model hidden underground,
// the dig pose, and the speeds it refuses.
#include "combat/bosses/moleman.h"

#include <gtest/gtest.h>

#include "combat/auto_attack.h"
#include "combat/pathfind_movement_enemy.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "tests/combat/movement_test_world.h"

namespace vostamar {
namespace {

using testing::MoverWorld;

// Tests the tunnel in parts and as a whole: the choice of exit and the dig pose are called
// directly, while a full dig runs on stepped time. Mole builds an enemy with an attack and two
// nested visual objects, then lets the test change its settings. The parent object carries the
// height of the pose and the model below it is switched off underground, so the two can be checked
// separately.
struct MolemanTest : ::testing::Test {
  MoverWorld w{0.02f};
  void SetUp() override {
    // The exits have a random offset; the seed makes each run draw the same ones.
    eng::Random::InitState(5);
    w.Floor({0, 0, 0}, {80, 80});
    w.Build();
  }
  Moleman* Mole(const glm::vec3& at, const std::function<void(Moleman&)>& setup = {}) {
    Moleman* mole = nullptr;
    w.Enemy(at, [&](PathfindMovementEnemy& m) {
      // Keeps the walking from planning again during a test, so that a change of place comes from
      // the dig.
      m.recalculatePathInterval = 1e6f;
      eng::GameObject& go = m.gameObject();
      go.AddComponent<AutoAttack>();
      eng::GameObject* visuals = w.harness.scene().CreateGameObject("Alive", &go.transform());
      eng::GameObject* model = w.harness.scene().CreateGameObject("Model", &visuals->transform());
      mole = go.AddComponent<Moleman>();
      mole->aliveParent = &visuals->transform();
      mole->meshParent = model;
      // Runs last, so a test's values win over those set here.
      if (setup) setup(*mole);
    });
    return mole;
  }
};

TEST_F(MolemanTest, TheExitIsCappedAtTheLongestTunnelAndMayIgnoreTheTarget) {
  Moleman* mole = Mole({0, 0, 0});
  const glm::vec3 from{0, 0, 0}, far{50, 0, 0};
  // The offset is random, so one draw proves little; all fifty must stay within the default cap of
  // 20 although the target is 50 away.
  for (int i = 0; i < 50; ++i) {
    const glm::vec3 exit = mole->TunnelExit(from, far);
    EXPECT_LE(eng::Distance(exit, from), 20 + 1e-3f);
  }
  // With no pull towards the target only the random offset is left. The cap is raised out of the
  // way, so each exit must lie 2 to 3 units from the start.
  mole->teleportTowardsTargetAmount = 0;
  mole->maxTunnelingDistance = 100;
  mole->targetDistanceMin = 2;
  mole->targetDistanceMax = 3;
  for (int i = 0; i < 50; ++i) {
    const float d = eng::Distance(mole->TunnelExit(from, far), from);
    EXPECT_GE(d, 2 - 1e-3f);
    EXPECT_LE(d, 3 + 1e-3f);
  }
}

TEST_F(MolemanTest, ADigGoesDownTunnelsComesUpOnTheGroundAndGivesTheAttackBack) {
  Moleman* mole = Mole({0, 0, 0}, [](Moleman& m) {
    m.nextTeleportIn = 0.05f;
    // A long pause leaves room for just one dig in this test. Equal minimum and maximum below fix
    // its length at 6 units.
    m.teleportIntervalMin = m.teleportIntervalMax = 100;
    m.targetDistanceMin = m.targetDistanceMax = 6;
    m.teleportTowardsTargetAmount = 0;
  });
  AutoAttack* attack = mole->GetComponent<AutoAttack>();
  eng::Transform* visuals = mole->aliveParent.get();
  w.harness.StepSeconds(0.1f);
  ASSERT_TRUE(mole->teleportAnimRunning);
  EXPECT_FALSE(attack->enabled());
  w.harness.StepSeconds(0.5f);  // down after half a second, tunnelling 6 units at 2 per second
  EXPECT_FALSE(mole->meshParent->activeSelf());
  EXPECT_NEAR(visuals->localPosition().y, -2.5f, 0.05f);
  // Three seconds of tunnelling (6 units at 2 per second) have ended, so the model is shown again
  // while it is still rising.
  w.harness.StepSeconds(3.0f);
  EXPECT_TRUE(mole->meshParent->activeSelf());
  w.harness.StepSeconds(0.6f);
  EXPECT_FALSE(mole->teleportAnimRunning);
  EXPECT_TRUE(attack->enabled());
  EXPECT_TRUE(mole->GetComponent<PathfindMovementEnemy>()->enabled());
  // The tolerance leaves room for the snap to the walkable ground.
  EXPECT_NEAR(eng::Distance(mole->transform().position(), glm::vec3(0)), 6, 0.3f);
  EXPECT_EQ(visuals->localPosition(), glm::vec3(0));
}

TEST_F(MolemanTest, TheDigPoseHopsAboveTheGroundOnTheWayUp) {
  Moleman* mole = Mole({0, 0, 0});
  // At 0 the model is 2.5 below the ground and at 0.3 it is level with it. At 0.65 it hops: 0.35 x
  // 0.35 x 3.333 x 2.5, about 1.02 above. At 1 it rests at 0.
  const struct {
    float t, height;
  } cases[] = {{1, 0}, {0, -2.5f}, {0.65f, 0.35f * 0.35f * 3.333f * 2.5f}, {0.3f, 0}};
  for (auto c : cases) {
    mole->DigAnimation(c.t);
    EXPECT_NEAR(mole->aliveParent->localPosition().y, c.height, 1e-3) << c.t;
  }
}

TEST_F(MolemanTest, SpeedsOfZeroAreRefusedAndItNeverDigs) {
  // One bad speed at a time, zero and negative: with either, a dig could never reach its end.
  for (auto speeds : {glm::vec2(0, 2), glm::vec2(2, -1)}) {
    eng::ScopedLogCapture log;
    Moleman* mole = Mole({10, 0, 10}, [&](Moleman& m) {
      m.animationSpeed = speeds.x;
      m.digTrevelingSpeed = speeds.y;
      // Due at once, so an accepted mole would be digging well within the half second.
      m.nextTeleportIn = 0;
    });
    w.harness.StepSeconds(0.5f);
    EXPECT_TRUE(mole->Refused());
    EXPECT_FALSE(mole->teleportAnimRunning);
    // The mole of the first round is still in the world during the second, and it must not report
    // its error again.
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 1);
  }
}

}  // namespace
}  // namespace vostamar

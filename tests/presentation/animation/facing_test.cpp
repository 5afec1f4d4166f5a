// Facing: a unit's model follows its motion above the speed threshold, turns to each attack's
// target until it faces it within 3 degrees, measures nothing in a paused frame, starts from where
// it stands, and a tower turns to its target and back.
#include "presentation/animation/facing.h"

#include <gtest/gtest.h>

#include <cmath>

#include "combat/auto_attack.h"
#include "combat/pathfind_movement.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/navigation/nav_agent.h"

namespace vostamar {
namespace {

/// Moves at a set velocity; its avoidance agent is the one on its object.
class TestMover : public PathfindMovement {
 public:
  // In units per second along the world axes; zero leaves the unit standing. Update applies it by
  // writing the position directly, so no path or physics is involved.
  glm::vec3 velocity{0};
  void ClearCurrentPath() override {}
  void Slow(float) override {}
  void GetAgroFromObject(TaggedObject*) override {}
  // Looked up on every call, so the agent has to sit on the same object as the mover. Unit adds it
  // there.
  eng::NavAgent* RVO() const override { return GetComponent<eng::NavAgent>(); }
  void Update() override {
    // Scaled by the frame time: at 3 units a second and 60 frames a second the unit moves 0.05 a
    // frame, and with the time scale at 0 it stays put.
    transform().SetPosition(transform().position() + velocity * eng::Time::deltaTime());
  }
};

// A walking unit in its own engine: the root moves and only the child model is turned, so a
// heading read from the model is the facer's work alone. The raw pointers refer to objects in the
// harness's scene and are good only while this struct lives.
struct Unit {
  eng::EngineHarness h{1.0f / 60};
  eng::GameObject* root = nullptr;
  eng::GameObject* model = nullptr;
  TestMover* mover = nullptr;
  AutoAttack* attack = nullptr;
  RotateForwardToRVOVelocity* facer = nullptr;

  explicit Unit(glm::vec3 at = glm::vec3(0)) {
    root = h.scene().CreateGameObject("Unit");
    root->transform().SetPosition(at);
    model = eng::CreateGameObject("Model", &root->transform());
    root->AddComponent<eng::NavAgent>();
    mover = root->AddComponent<TestMover>();
    attack = root->AddComponent<AutoAttack>();
    attack->SetEnabled(false);  // shots are raised by hand
    facer = root->AddComponent<RotateForwardToRVOVelocity>();
    facer->transformToRotate = &model->transform();
    facer->target = mover;
    facer->attack = attack;
  }
  glm::vec3 Forward() const { return model->transform().forward(); }
  // Degrees from +z towards +x: 0 along +z, 90 along +x, -90 along -x. Straight back can read as
  // 180 or -180, so a test of that direction has to compare the absolute value.
  float Heading() const {
    const glm::vec3 f = Forward();
    return glm::degrees(std::atan2(f.x, f.z));
  }
  // The target is written before the event is raised, so a listener that reads it during the call
  // already sees this shot's position.
  void Shoot(glm::vec3 at) {
    attack->lastTargetPosition = at;
    attack->onAttackTriggered.Invoke();
  }
};

// The speeds 1.0 and 1.3 bracket the threshold. The 3.5 degree tolerance leaves room for the facer
// stopping anywhere within 3 degrees of its goal.
TEST(RotateForwardToRVOVelocity, FollowsMotionOnlyAboveTheSpeedThreshold) {
  struct Case {
    float speed;
    bool turns;
  } cases[] = {{1.0f, false}, {1.3f, true}, {3.0f, true}};
  for (const Case& c : cases) {
    Unit u;
    u.mover->velocity = glm::vec3(c.speed, 0, 0);  // sideways to the model's +z
    u.h.StepSeconds(1);
    EXPECT_EQ(u.facer->IsMoving(), c.turns) << c.speed;
    EXPECT_NEAR(u.Heading(), c.turns ? 90 : 0, 3.5f) << c.speed;
  }
}

TEST(RotateForwardToRVOVelocity, AnAttackWhileWalkingFacesTheTargetThenMotionTakesOver) {
  Unit u;
  u.mover->velocity = glm::vec3(2, 0, 0);
  u.h.StepSeconds(1);
  ASSERT_NEAR(u.Heading(), 90, 3.5f);
  // Measured from where the unit is now, about x = 2 after one second, so the shot points along
  // +z, a quarter turn from the walking heading of 90.
  u.Shoot(u.root->transform().position() +
          glm::vec3(0, 0, 10));  // ahead of where it faced at first
  u.h.Step(1);
  EXPECT_TRUE(u.facer->attackOverride);
  bool reached = false;
  // Checked after every frame because the override ends once the target is faced and the model
  // then swings back to 90; one look at the end could miss the moment.
  for (int i = 0; i < 60 && !reached; ++i) {
    u.h.Step(1);
    reached = std::abs(u.Heading()) < 3.5f;
  }
  EXPECT_TRUE(reached) << "faces the target while walking";
  u.h.StepSeconds(1);
  EXPECT_FALSE(u.facer->attackOverride);
  EXPECT_NEAR(u.Heading(), 90, 3.5f) << "walking direction again";
}

TEST(RotateForwardToRVOVelocity, TargetAtTheModelOrWithinThreeDegreesHoldsStill) {
  Unit u;
  u.h.Step(1);
  // A forward of (tan 2.5°, 0, 1), about (0.044, 0, 1), has a heading of 2.5 degrees, just inside
  // the 3 degree hold around +z.
  u.model->transform().SetForward(eng::Normalized(glm::vec3(std::tan(glm::radians(2.5f)), 0, 1)));
  const glm::quat before = u.model->transform().rotation();
  u.Shoot(u.model->transform().position());  // the target stands at the model: no direction
  u.h.Step(10);
  EXPECT_FALSE(u.facer->attackOverride);
  u.facer->desiredForward = glm::vec3(0, 0, 1);  // 2.5 degrees off: inside the hold
  u.h.Step(10);
  // Compared exactly, without a tolerance, so even a tiny turn in either half of the test fails.
  EXPECT_EQ(u.model->transform().rotation(), before);
}

TEST(RotateForwardToRVOVelocity, ANewOrRepooledUnitMeasuresFromWhereItStands) {
  // If the first measure were taken from the origin, this position would read as a jump of about
  // 57 units in one frame, and the unit would count as moving and turn.
  Unit u(glm::vec3(40, 0, 40));  // far from the origin, standing still
  u.h.Step(5);
  EXPECT_FALSE(u.facer->IsMoving());
  EXPECT_NEAR(u.Heading(), 0, 0.01f);
  // Back from a pool somewhere else.
  u.root->SetActive(false);
  // Moved while inactive: a last position kept from before the pause would show up as a jump of
  // about 78 units in the first frame back.
  u.root->transform().SetPosition(glm::vec3(-30, 0, 5));
  u.root->SetActive(true);
  u.h.Step(5);
  EXPECT_FALSE(u.facer->IsMoving());
  EXPECT_NEAR(u.Heading(), 0, 0.01f);
}

TEST(RotateForwardToRVOVelocity, APausedFrameMeasuresNothing) {
  Unit u;
  u.mover->velocity = glm::vec3(0, 0, 3);
  u.h.StepSeconds(0.5f);
  ASSERT_TRUE(u.facer->IsMoving());
  // No time passes and the mover does not move, so a speed taken as distance over time would be 0
  // / 0. The finite checks below catch a NaN that reaches the forward.
  u.h.engine().time().timeScale = 0;
  u.h.Step(5);
  EXPECT_TRUE(u.facer->IsMoving()) << "a frame with no time keeps the last measure";
  for (float v : {u.Forward().x, u.Forward().y, u.Forward().z}) EXPECT_TRUE(std::isfinite(v));
}

TEST(RotateForwardToRVOVelocity, TurningRightAroundNeverSetsAVanishingForward) {
  Unit u;
  u.h.Step(1);
  u.facer->desiredForward = glm::vec3(0, 0, -1);  // straight behind: the damp passes near zero
  // Checked every frame, since a broken rotation could appear midway through the turn.
  for (int i = 0; i < 120; ++i) {
    u.h.Step(1);
    const glm::quat q = u.model->transform().rotation();
    ASSERT_TRUE(std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) &&
                std::isfinite(q.z))
        << i;
  }
  EXPECT_NEAR(std::abs(u.Heading()), 180, 3.5f);
}

TEST(RotateForwardToAttackDirection, TurnsToTheTargetAndOnceThereBack) {
  eng::EngineHarness h(1.0f / 60);
  eng::GameObject* tower = h.scene().CreateGameObject("Tower");
  eng::GameObject* top = eng::CreateGameObject("Top", &tower->transform());
  auto* attack = tower->AddComponent<AutoAttack>();
  attack->SetEnabled(false);
  auto* facer = tower->AddComponent<RotateForwardToAttackDirection>();
  facer->transformToRotate = &top->transform();
  facer->attack = attack;
  h.Step(1);
  attack->lastTargetPosition = glm::vec3(10, 0, 0);
  attack->onAttackTriggered.Invoke();
  // The part reaches the target and returns within the same two seconds, so the largest heading is
  // kept along the way. The target lies at 90, and 85 allows for stopping a few degrees short.
  float most = 0;
  for (int i = 0; i < 120; ++i) {
    h.Step(1);
    const glm::vec3 f = top->transform().forward();
    most = std::max(most, glm::degrees(std::atan2(f.x, f.z)));
  }
  EXPECT_GT(most, 85) << "reached the target's direction";
  EXPECT_LT(eng::Angle(top->transform().forward(), glm::vec3(0, 0, 1)), 3.5f) << "and turned back";
}

}  // namespace
}  // namespace vostamar

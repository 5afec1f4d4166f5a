// The fixed-path mover: runs its chain of points once, and tells its agent how fast it goes.
#include "combat/movement_follow_path.h"

#include <gtest/gtest.h>

#include "core/perk_system/perk_manager.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/navigation/nav_agent.h"

namespace vostamar {
namespace {

// Sends a mover along a chain of points in steps of 0.1 seconds and checks its position, its next
// point and the velocity it reports to its agent. Make builds the chain as a parent with one child
// per point, and the order of the children is the order of travel. The first step puts the mover
// on the first point, and each later step covers speed times 0.1.
struct FollowPathTest : ::testing::Test {
  eng::EngineHarness h{0.1f};
  MovementFollowPath* Make(std::initializer_list<glm::vec3> points, float speed) {
    // The batch lives until Make returns, so the chain and the speed are set on the mover before
    // it closes.
    eng::ActivationBatch batch(h.engine());
    eng::GameObject* chain = h.scene().CreateGameObject("Path");
    for (const glm::vec3& p : points) {
      eng::GameObject* point = h.scene().CreateGameObject("Point");
      point->transform().SetParent(&chain->transform());
      point->transform().SetPosition(p);
    }
    eng::GameObject* go = h.scene().CreateGameObject("Falcon");
    go->AddComponent<eng::NavAgent>();
    auto* mover = go->AddComponent<MovementFollowPath>();
    mover->pathParent = eng::Ref<eng::Transform>(&chain->transform());
    mover->speed = speed;
    return mover;
  }
};

TEST_F(FollowPathTest, RunsThePointsInChildOrderOnceAndEndsExactlyOnTheLast) {
  MovementFollowPath* m = Make({{0, 0, 0}, {2, 0, 0}, {2, 0, 3}}, 5);
  h.Step();  // placed on the first point, which counts as reached
  ASSERT_EQ(m->pathPoints.size(), 3u);
  EXPECT_EQ(m->currentPointIndex, 1);
  h.Step();  // one step of 0.5 towards the second
  EXPECT_NEAR(m->transform().position().x, 0.5f, 1e-4f);
  EXPECT_NEAR(eng::Magnitude(m->rvo->velocity()), 5, 1e-3f);
  // Three more steps of 0.5 bring x from 0.5 to 2, the second point, so the index moves on to the
  // third.
  h.Step(3);
  EXPECT_EQ(m->currentPointIndex, 2) << "within 0.1 of the second point";
  EXPECT_NEAR(m->transform().position().x, 2, 1e-4f);
  // The last leg is 3 long and takes six steps; the spare ones show that the mover stays at the
  // end and does not start over.
  h.Step(10);
  EXPECT_FALSE(m->isMoving);
  EXPECT_EQ(m->transform().position(), glm::vec3(2, 0, 3));
  // The agent's velocity is read one step after the end, once a frame without movement has been
  // reported.
  h.Step();
  EXPECT_EQ(m->rvo->velocity(), glm::vec3(0));
}

TEST_F(FollowPathTest, AFrozenFrameMovesNothingAndReportsNoSpeed) {
  MovementFollowPath* m = Make({{0, 0, 0}, {5, 0, 0}}, 5);
  h.Step();
  const glm::vec3 at = m->transform().position();
  eng::Time::SetTimeScale(0);
  h.Step(3);
  EXPECT_EQ(m->transform().position(), at);
  EXPECT_EQ(m->rvo->velocity(), glm::vec3(0));
  // The time scale is global, so it is put back for the tests that follow.
  eng::Time::SetTimeScale(1);
}

TEST_F(FollowPathTest, TheFalconPerkScalesTheSpeedAndAMissingChainStandsStill) {
  auto falcon = std::make_shared<EquippablePerk>();
  auto* perks = h.scene().CreateGameObject("Perks")->AddComponent<PerkManager>();
  perks->falconGodPerk = falcon;
  perks->tauntTheFalcon_speedMultiplyer = 1.5f;
  // Equipped before the mover's first step, where the speed becomes 4 * 1.5 = 6.
  PerkManager::SetEquipped(falcon, true);
  MovementFollowPath* m = Make({{0, 0, 0}, {9, 0, 0}}, 4);
  h.Step();
  EXPECT_FLOAT_EQ(m->speed, 6);
  // Equipped perks are static state too, and would otherwise still be on in later tests.
  PerkManager::SetEquipped(falcon, false);

  eng::GameObject* go = h.scene().CreateGameObject("Lost");
  go->transform().SetPosition({1, 2, 3});
  // Neither a chain nor an agent is given here, and the mover must stay where it was placed
  // instead of jumping to the origin.
  auto* lost = go->AddComponent<MovementFollowPath>();
  h.Step(3);
  EXPECT_TRUE(lost->pathPoints.empty());
  EXPECT_EQ(go->transform().position(), glm::vec3(1, 2, 3));
}

}  // namespace
}  // namespace vostamar

// The capsule mover: ground, walls, steps, slopes and teleports.
#include "engine/physics/character_controller.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

namespace {

class CharacterControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::GameObject* ground = h.scene().CreateGameObject("ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<eng::BoxCollider>()->size = {100, 1, 100};
    hero = h.scene().CreateGameObject("hero");
    hero->transform().SetPosition({0, 1.05f, 0});  // capsule foot just above the ground
    cc = hero->AddComponent<eng::CharacterController>();
  }
  eng::BoxCollider* Box(const glm::vec3& pos, const glm::vec3& size, float yaw = 0) {
    eng::GameObject* go = h.scene().CreateGameObject("box");
    go->transform().SetPosition(pos);
    go->transform().SetEulerAngles({0, yaw, 0});
    auto* b = go->AddComponent<eng::BoxCollider>();
    b->size = size;
    return b;
  }
  /// Walks with gravity the way a hero mover does, `frames` frames of 1/50 s.
  void Walk(const glm::vec3& velocity, int frames) {
    for (int i = 0; i < frames; ++i) {
      yVelocity = cc->isGrounded() ? 0 : yVelocity - 19.62f * 0.02f;
      cc->Move((velocity + glm::vec3(0, yVelocity, 0)) * 0.02f);
      h.Step();
    }
  }
  float Foot() const { return hero->transform().position().y - 1; }

  eng::EngineHarness h{0.02f};
  eng::GameObject* hero = nullptr;
  eng::CharacterController* cc = nullptr;
  float yVelocity = 0;
};

TEST_F(CharacterControllerTest, StandsOnTheGround) {
  Walk(glm::vec3(0), 50);
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_NEAR(Foot(), 0, 0.03f);
  Walk({3, 0, 0}, 50);  // walking keeps it on the ground
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_NEAR(Foot(), 0, 0.03f);
  EXPECT_NEAR(hero->transform().position().x, 3, 0.05f);
  EXPECT_NEAR(cc->velocity().x, 3, 0.05f);
}

TEST_F(CharacterControllerTest, ACapsulePlacedExactlyOnTheGroundStaysOnIt) {
  // A sweep that starts touching a surface does not see it; the first move sinks a little and
  // the next must come back out with room for its sweeps, not sink further every frame.
  hero->transform().SetPosition({0, 1, 0});
  Walk(glm::vec3(0), 10);
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_NEAR(Foot(), 0.01f, 0.005f);
  EXPECT_EQ(yVelocity, 0);
}

TEST_F(CharacterControllerTest, FallsOntoTheGroundFromAbove) {
  hero->transform().SetPosition({0, 5, 0});
  Walk(glm::vec3(0), 100);
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_NEAR(Foot(), 0, 0.03f);
}

TEST_F(CharacterControllerTest, SlidesAlongAWallMetAt45Degrees) {
  Box({0, 1, 3}, {20, 2, 1});  // wall face at z = 2.5
  const glm::vec3 dir = glm::normalize(glm::vec3(1, 0, 1));
  Walk(dir * 4.0f, 100);  // two seconds
  const glm::vec3 p = hero->transform().position();
  EXPECT_NEAR(p.z, 2.0f, 0.05f);  // pressed against the wall (radius 0.5)
  EXPECT_GT(p.x, 2.5f);           // kept moving along it
  EXPECT_NE(cc->collisionFlags() & eng::CharacterController::Sides, 0);
}

TEST_F(CharacterControllerTest, ClimbsStepsUpToStepOffsetOnly) {
  struct Case {
    float height;
    bool climbs;
  };
  for (Case c : {Case{0.2f, true}, Case{0.45f, false}}) {
    SCOPED_TRACE(c.height);
    hero->transform().SetPosition({0, 1.05f, 0});
    yVelocity = 0;
    eng::BoxCollider* step = Box({0, c.height * 0.5f, 7}, {6, c.height, 10});  // front at z = 2
    Walk({0, 0, 3}, 75);
    const glm::vec3 p = hero->transform().position();
    if (c.climbs) {
      EXPECT_GT(p.z, 2.5f);
      EXPECT_NEAR(Foot(), c.height, 0.03f);
    } else {
      EXPECT_NEAR(p.z, 1.5f, 0.05f);
      EXPECT_NEAR(Foot(), 0, 0.03f);
    }
    EXPECT_TRUE(cc->isGrounded());
    eng::Destroy(&step->gameObject());
    h.Step();
  }
}

TEST_F(CharacterControllerTest, DoesNotWalkUpSlopesSteeperThanTheLimit) {
  struct Case {
    float degrees;
    bool climbs;
  };
  for (Case c : {Case{30, true}, Case{60, false}}) {
    SCOPED_TRACE(c.degrees);
    hero->transform().SetPosition({0, 1.05f, 0});
    yVelocity = 0;
    // A long plank tilted up along +z, its low edge at z = 2 on the ground.
    eng::GameObject* ramp = h.scene().CreateGameObject("ramp");
    const float a = c.degrees * eng::kDeg2Rad;
    ramp->transform().SetPosition(
        {0, std::sin(a) * 5 - std::cos(a) * 0.5f, 2 + std::cos(a) * 5 + std::sin(a) * 0.5f});
    ramp->transform().SetEulerAngles({-c.degrees, 0, 0});
    ramp->AddComponent<eng::BoxCollider>()->size = {6, 1, 10};
    Walk({0, 0, 3}, 75);
    if (c.climbs)
      EXPECT_GT(Foot(), 0.5f);
    else
      EXPECT_LT(Foot(), 0.35f);
    eng::Destroy(ramp);
    h.Step();
  }
}

TEST_F(CharacterControllerTest, WalksOnATriangleMeshAndAMovingPlatform) {
  auto mesh = std::make_shared<eng::TriangleMesh>();
  mesh->positions = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
  mesh->indices = {0, 2, 1, 0, 3, 2};
  eng::GameObject* floor = h.scene().CreateGameObject("floor");
  floor->transform().SetPosition({0, 2, 20});
  floor->AddComponent<eng::MeshCollider>()->sharedMesh = mesh;
  hero->transform().SetPosition({0, 4, 20});
  Walk(glm::vec3(0), 50);
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_NEAR(Foot(), 2, 0.03f);
  Walk({2, 0, 0}, 50);
  EXPECT_NEAR(hero->transform().position().x, 2, 0.05f);
  EXPECT_NEAR(Foot(), 2, 0.03f);
  // The floor rises under the hero: the next move pushes it out on top.
  floor->transform().SetPosition({0, 2.3f, 20});
  Walk(glm::vec3(0), 2);
  EXPECT_NEAR(Foot(), 2.3f, 0.05f);
}

TEST_F(CharacterControllerTest, PassesThroughAColliderTurnedTrigger) {
  eng::BoxCollider* wall = Box({0, 1, 2}, {6, 2, 1});  // face at z = 1.5
  Walk({0, 0, 3}, 25);
  EXPECT_NEAR(hero->transform().position().z, 1.0f, 0.05f);
  wall->isTrigger = true;
  h.Step();  // field changes reach the world by the next frame
  Walk({0, 0, 3}, 50);
  EXPECT_GT(hero->transform().position().z, 3.0f);
  wall->isTrigger = false;
  h.Step();
  Walk({0, 0, -3}, 50);  // solid again: blocked from the far side
  EXPECT_NEAR(hero->transform().position().z, 3.0f, 0.05f);
}

TEST_F(CharacterControllerTest, SwitchedOffItTeleports) {
  Box({0, 1, 3}, {20, 2, 1});
  Walk(glm::vec3(0), 10);
  cc->SetEnabled(false);
  hero->transform().SetPosition({0, 1.05f, 6});  // beyond the wall
  EXPECT_FALSE(eng::Physics::CheckSphere({0, 0.55f, 0}, 0.4f, eng::Physics::kAllLayers));
  EXPECT_EQ(cc->Move({0, -1, 0}), eng::CharacterController::None);  // off: does not move
  EXPECT_NEAR(hero->transform().position().y, 1.05f, 1e-5f);
  cc->SetEnabled(true);
  Walk({0, 0, 1}, 25);
  EXPECT_GT(hero->transform().position().z, 6.4f);
  EXPECT_TRUE(cc->isGrounded());
}

TEST_F(CharacterControllerTest, IsNotPushedByRigidBodiesAndIsSeenByQueries) {
  Walk(glm::vec3(0), 5);
  eng::GameObject* crate = h.scene().CreateGameObject("crate");
  crate->transform().SetPosition({-3, 1, 0});
  crate->AddComponent<eng::BoxCollider>();
  auto* rb = crate->AddComponent<eng::Rigidbody>();
  rb->useGravity = false;
  rb->SetVelocity({5, 0, 0});
  Walk(glm::vec3(0), 50);
  EXPECT_NEAR(hero->transform().position().x, 0, 1e-4f);
  EXPECT_LT(crate->transform().position().x, -0.9f);
  std::vector<eng::Collider*> found = eng::Physics::OverlapSphere({0, 1, 0}, 0.1f);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], cc);
  EXPECT_NE(eng::Physics::OverlapCapsule({0, 0.5f, 0}, {0, 1.5f, 0}, 0.5f).size(), 0u);
}

}  // namespace

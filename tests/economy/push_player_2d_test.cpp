// Keeping the hero outside a circle: set onto its rim in the ground plane, height kept; nothing
// beyond the rim; on the exact centre the hero stays put and keeps its controller.
#include <gtest/gtest.h>

#include "economy/push_player_2d.h"
#include "tests/economy/hero_test_world.h"

namespace vostamar {
namespace {

using testing::HeroWorld;

TEST(PushPlayer2D, SetsTheHeroOntoTheRimInTheGroundPlane) {
  struct Case {
    const char* name;
    glm::vec3 hero;      // relative to the post at (2, 3, 2), on the ground
    glm::vec3 expected;  // after one frame, relative to the post, height aside
  };
  const Case cases[] = {
      {"inside along x", {4, 0, 0}, {10, 0, 0}},
      {"inside on a diagonal", {3, 0, -4}, {6, 0, -8}},
      {"on the rim", {0, 0, 10}, {0, 0, 10}},
      {"outside", {-12, 0, 1}, {-12, 0, 1}},
      {"on the exact centre", {0, 0, 0}, {0, 0, 0}},
  };
  const glm::vec3 post{2, 3, 2};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeroWorld w;
    PlayerMovement* hero = w.Hero({post.x + c.hero.x, 0, post.z + c.hero.z});
    eng::GameObject* go = w.harness.scene().CreateGameObject("Post");
    go->transform().SetPosition(post);
    go->AddComponent<PushPlayer2D>();
    w.harness.Step(2);
    const glm::vec3 p = hero->transform().position() - glm::vec3(post.x, 0, post.z);
    EXPECT_NEAR(p.x, c.expected.x, 1e-3f);
    EXPECT_NEAR(p.z, c.expected.z, 1e-3f);
    EXPECT_NEAR(p.y, 0, 0.05f) << "height unchanged";
    EXPECT_TRUE(hero->GetComponent<eng::CharacterController>()->enabled());
  }
}

TEST(PushPlayer2D, AHeroOnTheCentreCanWalkAway) {
  HeroWorld w;
  PlayerMovement* hero = w.Hero({0, 0, 0});
  w.harness.scene().CreateGameObject("Post")->AddComponent<PushPlayer2D>();
  w.harness.Step();
  hero->MoveScript({1, 0});
  EXPECT_GT(hero->transform().position().z, 0.1f) << "the controller moved the hero";
  w.harness.Step();
  EXPECT_NEAR(hero->transform().position().z, 10, 1e-3f) << "and the push takes over";
}

}  // namespace
}  // namespace vostamar

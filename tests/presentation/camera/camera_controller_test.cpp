// The camera follows the hero at its own tilt, the authored distance back along its view axis.
#include <gtest/gtest.h>

#include "engine/core/math.h"
#include "presentation/camera/camera_controller.h"
#include "tests/economy/hero_test_world.h"

namespace vostamar {
namespace {

using testing::HeroWorld;

TEST(CameraController, FollowsTheHeroThirtyUnitsBackAlongItsViewAxis) {
  HeroWorld w;
  w.camera->gameObject().AddComponent<CameraController>();
  PlayerMovement* hero = w.Hero({6, 0, -4});
  w.harness.StepSeconds(3);
  const glm::vec3 forward = w.camera->transform().forward();
  const glm::vec3 expected = glm::vec3(6, 0, -4) - forward * 30.0f;
  EXPECT_NEAR(eng::Distance(w.camera->transform().position(), expected), 0, 0.01f);
  EXPECT_NEAR(w.camera->transform().eulerAngles().x, 55, 0.01f) << "the tilt is kept";

  hero->TeleportTo({-6, 0, 8});
  w.harness.Step();
  const float lag = eng::Distance(w.camera->transform().position(),
                                  glm::vec3(-6, 0, 8) - forward * 30.0f);
  EXPECT_GT(lag, 1) << "smoothed, not snapped";
  w.harness.StepSeconds(3);
  EXPECT_NEAR(eng::Distance(w.camera->transform().position(), glm::vec3(-6, 0, 8) - forward * 30.0f),
              0, 0.01f);
}

}  // namespace
}  // namespace vostamar

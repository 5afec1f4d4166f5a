// Camera math, headless: screen and world conversions invert each other.
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/platform/screen.h"

namespace {

// Checks that the camera's conversions between world and screen undo each other from several
// placements. The fixture turns each CameraCase into a camera in a harness scene, after resetting
// Screen so that pixel positions come from the default size, and both parameterised tests run on
// every case. A separate test fixes the directions of the axes, because a mirrored picture would
// still pass a round trip.
struct CameraCase {
  const char* name;
  bool orthographic;
  glm::vec3 position;
  glm::vec3 lookAt;
  glm::vec4 rect;
};

class CameraMathTest : public ::testing::TestWithParam<CameraCase> {
 protected:
  void SetUp() override {
    eng::Screen::Reset();
    auto* go = harness.scene().CreateGameObject("Camera");
    go->transform().SetPosition(GetParam().position);
    go->transform().LookAt(GetParam().lookAt);
    cam = go->AddComponent<eng::Camera>();
    cam->orthographic = GetParam().orthographic;
    cam->orthographicSize = 8;
    cam->rect = GetParam().rect;
  }
  eng::EngineHarness harness;
  eng::Camera* cam = nullptr;
};

TEST_P(CameraMathTest, WorldToScreenAndScreenPointToRayInvertEachOther) {
  const glm::vec3 points[] = {{0, 0, 0}, {3, 1, -2}, {-4, 0.5f, 5}, {1, 2, 3}};
  for (const glm::vec3& p : points) {
    glm::vec3 s = cam->WorldToScreenPoint(p);
    ASSERT_GT(s.z, 0) << "point behind the camera";
    // Dropping the depth leaves a whole line of candidates, so the ray is tested for passing
    // through the point, not for ending there.
    eng::Ray ray = cam->ScreenPointToRay(glm::vec2(s));
    // The ray passes through the point, heading away from the camera.
    glm::vec3 toPoint = p - ray.origin;
    // For a unit direction this is the distance along the ray to the spot nearest the point, so
    // what is left over is the miss.
    float along = glm::dot(toPoint, ray.direction);
    EXPECT_GT(along, 0);
    EXPECT_LT(eng::Distance(ray.GetPoint(along), p), 1e-3f) << GetParam().name;
    // And the screen point at its depth comes back to the world point.
    EXPECT_LT(eng::Distance(cam->ScreenToWorldPoint(s), p), 1e-3f) << GetParam().name;
  }
}

TEST_P(CameraMathTest, ViewCentreLiesOnTheCameraAxis) {
  // The rectangle is in pixels: x, y, width, height. For the "Viewport" case the centre lies at
  // 0.5 + 0.5 / 2 = 0.75 of the screen's width and 0.25 + 0.5 / 2 = 0.5 of its height.
  glm::vec4 r = cam->pixelRect();
  glm::vec3 ahead = cam->transform().position() + cam->transform().forward() * 10.0f;
  glm::vec3 s = cam->WorldToScreenPoint(ahead);
  EXPECT_NEAR(s.x, r.x + r.z / 2, 1e-2f);
  EXPECT_NEAR(s.y, r.y + r.w / 2, 1e-2f);
  EXPECT_NEAR(s.z, 10, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Views, CameraMathTest,
    ::testing::Values(CameraCase{"TopDown", false, {0, 30, -20}, {0, 0, 0}, {0, 0, 1, 1}},
                      CameraCase{"Level", false, {0, 1, -10}, {0, 1, 0}, {0, 0, 1, 1}},
                      CameraCase{"Ortho", true, {10, 20, -10}, {0, 0, 0}, {0, 0, 1, 1}},
                      CameraCase{
                          "Viewport", false, {0, 15, -15}, {0, 0, 0}, {0.5f, 0.25f, 0.5f, 0.5f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CameraAxes, RightOfTheCameraIsRightOnScreen) {
  eng::EngineHarness harness;
  auto* go = harness.scene().CreateGameObject("Camera");
  go->transform().SetPosition({0, 0, -10});
  auto* cam = go->AddComponent<eng::Camera>();
  // x right, y up, z forward: a point at +x shows right of centre, +y above it (not mirrored).
  EXPECT_GT(cam->WorldToScreenPoint({1, 0, 0}).x, eng::Screen::width() / 2.0f);
  // Screen y grows upwards, so higher in the world means a larger value.
  EXPECT_GT(cam->WorldToScreenPoint({0, 1, 0}).y, eng::Screen::height() / 2.0f);
  EXPECT_EQ(eng::Camera::main(), cam);
  // This is the scene's only camera, so disabling it leaves no main camera.
  cam->SetEnabled(false);
  EXPECT_EQ(eng::Camera::main(), nullptr);
}

}  // namespace

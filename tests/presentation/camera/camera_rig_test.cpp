// The rig: zoom steps, shadow distance and dolly, overrides and the glide back to the hero.
#include "presentation/camera/camera_rig.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input.h"
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"

namespace vostamar {
namespace {

// The hero carries a tilted rig, with the camera 40 units back along the rig's view axis. Quality
// settings are static, so they are reset both before and after each test.
struct RigWorld {
  eng::EngineHarness h{1.0f / 50.0f};
  eng::InputSystem* input = nullptr;
  eng::GameObject* hero = nullptr;
  eng::Camera* cam = nullptr;
  CameraRig* rig = nullptr;
  RigWorld() {
    eng::QualitySettings::Reset();
    // Higher than the 100 wanted at the widest zoom, so the cap stays out of play unless a test
    // lowers it.
    eng::QualitySettings::shadowDistance = 180;
    input = &eng::InputSystem::Install(h.engine(), VOSTAMAR_SOURCE_DIR "/content/input");
    // Declared in the constructor's scope, so it covers the creation of the objects and the
    // assignment of the rig's camera.
    eng::ActivationBatch batch(h.engine());
    hero = h.scene().CreateGameObject("Hero");
    hero->transform().SetPosition({3, 0, -2});
    eng::GameObject* rigObject = h.scene().CreateGameObject("Rig");
    rigObject->transform().SetParent(&hero->transform(), false);
    rigObject->transform().SetEulerAngles({50, 0, 0});
    eng::GameObject* camObject = h.scene().CreateGameObject("Main Camera");
    camObject->transform().SetParent(&rigObject->transform(), false);
    camObject->transform().SetLocalPosition({0, 0, -40});
    cam = camObject->AddComponent<eng::Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 15;
    rig = rigObject->AddComponent<CameraRig>();
    rig->cameras = {cam};
  }
  ~RigWorld() { eng::QualitySettings::Reset(); }
  // One press of the button. The released frame at the end matters: without it a following call
  // would look like the same press held on.
  void Zoom() {
    input->scripted().HoldAction("Zoom");
    h.Step();
    input->scripted().ReleaseAction("Zoom");
    h.Step();
  }
};

TEST(CameraRig, ZoomCyclesTheFourSizesWithShadowsAndDolly) {
  RigWorld w;
  w.h.Step();
  EXPECT_EQ(w.rig->transform().parent(), nullptr) << "detached from the hero";
  struct Case {
    float size, shadow, dolly;
  };
  // Dolly: forward 2 x (15 - size) along the camera's view axis from its start.
  const Case cases[] = {{10, 50, 10}, {5, 50, 20}, {20, 100, -10}, {15, 75, 0}};
  for (const Case& c : cases) {
    w.Zoom();
    w.h.StepSeconds(0.5f);
    EXPECT_NEAR(w.cam->orthographicSize, c.size, 1e-3f);
    EXPECT_NEAR(eng::QualitySettings::shadowDistance, c.shadow, 1e-2f) << "size " << c.size;
    EXPECT_NEAR(w.cam->transform().localPosition().z, -40 + c.dolly, 1e-2f) << "size " << c.size;
  }
}

TEST(CameraRig, ShadowDistanceIsCappedByThePipelinesDefaultAndRestoredAtTheEnd) {
  RigWorld w;
  // Lowered before the first step, when the rig takes its default. Size 20 asks for 100 and gets
  // 80.
  eng::QualitySettings::shadowDistance = 80;
  w.h.Step();
  w.rig->targetOrthSize = 20;
  w.h.StepSeconds(0.5f);
  EXPECT_NEAR(eng::QualitySettings::shadowDistance, 80, 1e-3f) << "min(100, default)";
  eng::Destroy(&w.rig->gameObject());
  // Read straight after Destroy without a step, so the distance must be put back during the
  // destruction itself.
  EXPECT_EQ(eng::QualitySettings::shadowDistance, 80);
}

// The rig copies the hero's position but not its turn: the hero faces 90 degrees, yet the rig
// keeps its tilt of 50 and a heading of 0.
TEST(CameraRig, FollowsTheHeroAtItsStartRotation) {
  RigWorld w;
  w.h.Step();
  w.hero->transform().SetPosition({-6, 0, 9});
  w.hero->transform().SetEulerAngles({0, 90, 0});
  w.h.Step();
  EXPECT_NEAR(eng::Distance(w.rig->transform().position(), {-6, 0, 9}), 0, 1e-4f);
  EXPECT_NEAR(w.rig->transform().eulerAngles().x, 50, 1e-2f);
  EXPECT_NEAR(w.rig->transform().eulerAngles().y, 0, 1e-2f);
}

TEST(CameraRig, OverrideGlidesThereInASecondAndClearingGlidesBackAtTheDefaultZoom) {
  RigWorld w;
  w.h.Step();
  // Leaves the default zoom on purpose, so that the end of the test can tell a return to level 1,
  // size 15, from a return to the size used before the override.
  w.Zoom();  // step 2: size 10
  eng::GameObject* tent = w.h.scene().CreateGameObject("Tent");
  tent->transform().SetPosition({10, 0, 10});
  w.rig->overrideCameraTarget = &tent->transform();
  w.rig->overrideZoom = 0.5f;
  w.h.Step();
  EXPECT_TRUE(w.rig->transitionRunning);
  // Still inside the one-second glide, so the rig must be clearly short of the tent. The next 0.6
  // s take it past the end.
  w.h.StepSeconds(0.5f);
  EXPECT_GT(eng::Distance(w.rig->transform().position(), {10, 0, 10}), 0.5f) << "half way";
  w.h.StepSeconds(0.6f);
  EXPECT_FALSE(w.rig->transitionRunning);
  EXPECT_NEAR(w.cam->orthographicSize, 7.5f, 1e-3f);
  EXPECT_NEAR(eng::Distance(w.rig->transform().position(), {10, 0, 10}), 0, 1e-4f);

  // Both overrides are cleared together. The way back is a glide too, so the test waits longer
  // than a second before it compares.
  w.rig->overrideCameraTarget.reset();
  w.rig->overrideZoom = -1;
  w.h.StepSeconds(1.2f);
  EXPECT_EQ(w.rig->zoomLevel, 1);
  EXPECT_NEAR(w.cam->orthographicSize, 15, 1e-3f);
  EXPECT_NEAR(eng::Distance(w.rig->transform().position(), {3, 0, -2}), 0, 1e-4f);
  EXPECT_NEAR(w.rig->transform().eulerAngles().x, 50, 1e-2f) << "back at the start rotation";
}

TEST(CameraRig, AGoneOverrideTargetEndsOnTheHeroAndFrozenTimeHoldsEverything) {
  RigWorld w;
  w.h.Step();
  eng::GameObject* tent = w.h.scene().CreateGameObject("Tent");
  tent->transform().SetPosition({10, 0, 10});
  w.rig->overrideCameraTarget = &tent->transform();
  w.rig->overrideZoom = 0.5f;
  // Stops in the middle of the glide, so that both position and size would still be moving if time
  // ran.
  w.h.StepSeconds(0.3f);
  eng::Time::SetTimeScale(0);
  w.h.Step();  // the frame under way still had its scaled step
  const glm::vec3 held = w.rig->transform().position();
  const float size = w.cam->orthographicSize;
  w.h.StepSeconds(0.5f);
  // Compared exactly: with a scaled step of zero not even a small drift is allowed.
  EXPECT_EQ(w.rig->transform().position(), held);
  EXPECT_EQ(w.cam->orthographicSize, size);
  eng::Time::SetTimeScale(1);
  // The target is destroyed without clearing the override, so the rig has to notice that its
  // reference is gone.
  eng::Destroy(tent);
  w.rig->overrideZoom = -1;
  // Three frames are 0.06 s, far less than a glide. The rig must therefore drop the transition and
  // stand on the hero at once.
  w.h.Step(3);
  EXPECT_FALSE(w.rig->transitionRunning);
  EXPECT_NEAR(eng::Distance(w.rig->transform().position(), {3, 0, -2}), 0, 1e-4f);
}

}  // namespace
}  // namespace vostamar

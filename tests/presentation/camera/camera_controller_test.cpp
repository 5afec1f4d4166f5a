// The punch shake: an offset on the rig's current size that ends where it began.
#include "presentation/camera/camera_controller.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "presentation/camera/camera_rig.h"

namespace vostamar {
namespace {

// A hero, rig and camera chain at 50 frames a second. Without the CameraRig component the rig
// object is still there but nothing drives the camera's size.
struct ShakeWorld {
  eng::EngineHarness h{1.0f / 50.0f};
  eng::Camera* cam = nullptr;
  CameraController* shake = nullptr;
  CameraRig* rig = nullptr;
  explicit ShakeWorld(bool withRig) {
    // Lives until the constructor returns, so it spans both the building of the hierarchy and the
    // setting of the fields.
    eng::ActivationBatch batch(h.engine());
    eng::GameObject* hero = h.scene().CreateGameObject("Hero");
    eng::GameObject* rigObject = h.scene().CreateGameObject("Rig");
    rigObject->transform().SetParent(&hero->transform(), false);
    eng::GameObject* camObject = h.scene().CreateGameObject("Main Camera");
    camObject->transform().SetParent(&rigObject->transform(), false);
    cam = camObject->AddComponent<eng::Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 15;
    shake = camObject->AddComponent<CameraController>();
    // Up to 1 at the middle, back to 0 at the end.
    shake->shakeCurve = eng::AnimationCurve({{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}});
    if (withRig) {
      rig = rigObject->AddComponent<CameraRig>();
      rig->cameras = {cam};
      rig->zoomLevels = {20, 15, 10, 5};
    }
  }
};

TEST(CameraShake, IsAnOffsetOnTheRigsSizeAndEndsAtIt) {
  ShakeWorld w(true);
  w.h.Step(2);
  // Moves the resting size away from the 15 the camera began with. Otherwise a shake that returned
  // to the start size would pass unnoticed.
  w.rig->targetOrthSize = 5;  // zoomed in fully
  w.h.StepSeconds(1);
  ASSERT_NEAR(w.cam->orthographicSize, 5, 1e-3f);
  w.shake->ShakePunch();
  // Half a second is the middle of the shake, where the curve is 1, so the size is 5 - 1 = 4.
  w.h.StepSeconds(0.5f);
  EXPECT_NEAR(w.cam->orthographicSize, 4, 0.05f) << "punched inwards by the curve at its peak";
  w.h.StepSeconds(0.7f);
  EXPECT_FALSE(w.shake->Shaking());
  EXPECT_NEAR(w.cam->orthographicSize, 5, 1e-3f) << "back at the zoom, not at the start size";
}

TEST(CameraShake, WithoutARigItOffsetsTheCameraItselfAndZeroDurationShakesNothing) {
  ShakeWorld w(false);
  w.shake->ShakePunch();  // before start: ignored
  EXPECT_EQ(w.shake->punchShakesStarted, 0);
  w.h.Step();
  // The base is the size at the time of the shake: 8 dips to 7 and returns to 8, not to 15.
  w.cam->orthographicSize = 8;  // something else sizes the camera meanwhile
  w.shake->ShakePunch();
  w.h.StepSeconds(0.5f);
  EXPECT_NEAR(w.cam->orthographicSize, 7, 0.05f);
  w.h.StepSeconds(0.7f);
  EXPECT_NEAR(w.cam->orthographicSize, 8, 1e-4f);

  // A zero duration leaves no time span to run the curve over, so no shake may start and the size
  // stays exactly 8.
  w.shake->shakeDuration = 0;
  w.shake->ShakePunch();
  w.h.Step(3);
  EXPECT_FALSE(w.shake->Shaking());
  EXPECT_EQ(w.cam->orthographicSize, 8);
}

TEST(CameraShake, ASecondControllerWarnsAndTakesOver) {
  ShakeWorld w(false);
  // Opened after the first controller exists, so the one warning belongs to the second.
  eng::ScopedLogCapture log;
  auto* second = w.h.scene().CreateGameObject("Other")->AddComponent<CameraController>();
  EXPECT_EQ(log.Count(eng::LogLevel::Warning), 1);
  EXPECT_EQ(CameraController::instance.get(), second);
}

}  // namespace
}  // namespace vostamar

#include "presentation/camera/camera_controller.h"

#include "engine/content/fields.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "presentation/camera/camera_rig.h"

namespace vostamar {

eng::Ref<CameraController> CameraController::instance;

void CameraController::Describe(eng::Fields<CameraController>& f) {
  f.Field("shakeCurve", &CameraController::shakeCurve);
  f.Field("shakeDuration", &CameraController::shakeDuration);
  f.Field("shakeScaleFactor", &CameraController::shakeScaleFactor);
  f.Method("ShakePunch", &CameraController::ShakePunch);
}

void CameraController::Awake() {
  if (instance && instance.get() != this)
    eng::Log::Warning("More than one camera controller in the scene.", this);
  instance = this;
}

void CameraController::Start() {
  if (!targetCamera) targetCamera = eng::Camera::main();
  if (eng::Camera* cam = targetCamera.get()) initialScale = cam->orthographicSize;
  initialized = true;
}

void CameraController::ShakePunch() {
  if (!initialized) return;
  ++punchShakesStarted;
  timer_ = 0;
  // A zero-length shake would divide by zero and has nothing to show.
  shaking_ = shakeDuration > 0;
  if (!shaking_) offset_ = 0;
}

void CameraController::ClaimedBy(CameraRig* rig) {
  if (rig_.get() == rig) return;
  // Hand the camera over without the offset this controller had put on it.
  if (eng::Camera* cam = targetCamera.get(); cam && applied_ != 0) cam->orthographicSize -= applied_;
  applied_ = 0;
  rig_ = rig;
}

void CameraController::Update() {
  if (!shaking_) return;
  timer_ += eng::Time::deltaTime();
  if (timer_ <= shakeDuration) {
    offset_ = shakeCurve.Evaluate(timer_ / shakeDuration) * shakeScaleFactor;
  } else {
    offset_ = 0;
    shaking_ = false;
  }
}

void CameraController::LateUpdate() {
  if (rig_) return;  // the rig adds the offset to the size it sets
  eng::Camera* cam = targetCamera.get();
  if (!cam) return;
  // An offset on the size the camera has now, so anything else sizing it keeps its say.
  cam->orthographicSize += offset_ - applied_;
  applied_ = offset_;
}

}  // namespace vostamar

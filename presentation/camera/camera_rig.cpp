/*
 * Follows a target with a set of orthographic cameras and eases their size between zoom steps.
 * LateUpdate either starts a TransitionToTarget coroutine or runs a zoom step and places the rig;
 * while transitionRunning is set, it leaves the rig to the coroutine. Both paths keep the unshaken
 * sizes in sizes_, and WriteSizes adds the shake offset on the way to the cameras. Start has to
 * run first, since it records the rotation, sizes and shadow distance the rest builds on.
 */
#include "presentation/camera/camera_rig.h"

#include <algorithm>
#include <cmath>

#include "engine/content/fields.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input_system.h"
#include "engine/input/player.h"
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "presentation/camera/camera_controller.h"

namespace vostamar {

void CameraRig::Describe(eng::Fields<CameraRig>& f) {
  f.Field("overrideCameraTarget", &CameraRig::overrideCameraTarget);
  f.Field("overrideZoom", &CameraRig::overrideZoom);
  f.Field("transitionSpeed", &CameraRig::transitionSpeed);
  f.Field("cameras", &CameraRig::cameras);
  f.Field("zoomLevels", &CameraRig::zoomLevels);
  f.Field("zoomSpeed", &CameraRig::zoomSpeed);
}

eng::Camera* CameraRig::MainCamera() const {
  return cameras.empty() ? nullptr : cameras.front().get();
}

void CameraRig::Start() {
  eng::Transform& self = transform();
  startRotation = self.rotation();
  if (eng::Transform* parent = self.parent()) {
    cameraTarget = parent;
    // Counting the parent as already reached keeps LateUpdate from opening with a transition to
    // it.
    currentTarget = parent;
  }
  self.SetParent(nullptr, true);  // it moves by itself from now on
  zoomLevel = 1;
  targetOrthSize = zoomLevels[1];
  defaultShadowDist = eng::QualitySettings::shadowDistance;
  if (eng::Camera* main = MainCamera()) mainCamLocalPos = main->transform().localPosition();
  sizes_.clear();
  // An empty camera slot still gets an entry, so indices in sizes_ match those in cameras.
  for (const auto& c : cameras) sizes_.push_back(c ? c->orthographicSize : DefaultOrthSize());
  started_ = true;
}

void CameraRig::OnDestroy() {
  // The shadow distance is a global setting. Without the started_ check, a rig destroyed before
  // Start would write its member default over it.
  if (started_) eng::QualitySettings::shadowDistance = defaultShadowDist;
}

void CameraRig::SetSizes(float size) {
  std::fill(sizes_.begin(), sizes_.end(), size);
  WriteSizes();
}

void CameraRig::WriteSizes() {
  CameraController* shake = CameraController::instance.get();
  eng::Camera* main = MainCamera();
  // Claiming makes the controller take back its own offset and stop adding it, so the shake is not
  // counted twice.
  if (shake && shake->targetCamera.get() == main && main) shake->ClaimedBy(this);
  for (size_t i = 0; i < cameras.size() && i < sizes_.size(); ++i) {
    eng::Camera* cam = cameras[i].get();
    if (!cam) continue;
    float offset = (shake && cam == shake->targetCamera.get()) ? shake->ShakeOffset() : 0.0f;
    cam->orthographicSize = sizes_[i] + offset;
  }
}

void CameraRig::SetCameraShadows() {
  eng::Camera* main = MainCamera();
  if (!main) return;
  const float s = MainCameraSize();
  // Size 15 gives 75 and size 20 gives 100, while size 5 would give 25 and is raised to 50.
  eng::QualitySettings::shadowDistance =
      5 * s < MinShadowDistance ? MinShadowDistance : std::min(5 * s, defaultShadowDist);
  // The dolly is measured from the stored start position, so repeated calls do not add up. With a
  // default of 15, size 5 moves the camera 20 units forward and size 20 moves it 10 back.
  const glm::vec3 localForward = main->transform().localRotation() * eng::kForward;
  main->transform().SetLocalPosition(mainCamLocalPos +
                                     localForward * (2 * (DefaultOrthSize() - s)));
}

void CameraRig::PlaceOn(const eng::Transform& target, bool withRotation) {
  eng::Transform& self = transform();
  self.SetPosition(target.position());
  self.SetRotation(withRotation ? target.rotation() : startRotation);
}

void CameraRig::ZoomStep(float dt) {
  if (eng::Input::player().GetButtonDown("Zoom")) {
    zoomLevel = (zoomLevel + 1) % static_cast<int>(zoomLevels.size());
    targetOrthSize = zoomLevels[static_cast<size_t>(zoomLevel)];
  }
  const float aim = overrideZoom > 0 ? overrideZoom * DefaultOrthSize() : targetOrthSize;
  // The exponential makes easing independent of frame rate: at speed 50, a 0.02 s frame keeps half
  // of the remaining difference. The cap at 1 stops a negative speed from driving sizes away from
  // the aim.
  const float keep = std::min(std::exp2(-zoomSpeed * dt), 1.0f);
  for (float& s : sizes_) s = aim + (s - aim) * keep;
  WriteSizes();
  SetCameraShadows();
}

void CameraRig::LateUpdate() {
  if (!started_ || transitionRunning) return;
  eng::Transform* overrideTarget = overrideCameraTarget.get();
  if (overrideTarget && overrideTarget != currentTarget.get()) {
    StartCoroutine(TransitionToTarget(overrideCameraTarget, overrideZoom * DefaultOrthSize()));
    return;
  }
  // Once the override is gone, the rig glides back to its followed target and the zoom returns to
  // the default step.
  if (!overrideTarget && currentTarget.get() != cameraTarget.get() && cameraTarget) {
    zoomLevel = 1;
    targetOrthSize = DefaultOrthSize();
    StartCoroutine(TransitionToTarget(cameraTarget, targetOrthSize));
    return;
  }
  ZoomStep(eng::Time::deltaTime());
  if (overrideTarget)
    PlaceOn(*overrideTarget, true);
  else if (eng::Transform* target = cameraTarget.get())
    PlaceOn(*target, false);
  else
    WriteSizes();
}

eng::Coroutine CameraRig::TransitionToTarget(eng::Ref<eng::Transform> newTarget,
                                             float targetCameraSize) {
  transitionRunning = true;
  eng::Transform& self = transform();
  const glm::vec3 startPos = self.position();
  const glm::quat startRot = self.rotation();
  const float startSize = MainCameraSize();
  float t = 0;
  while (t < 1) {
    if (!newTarget) {
      newTarget = cameraTarget;  // the target went away: end on the hero at once
      break;
    }
    t = eng::Clamp01(t);
    // Smoothstep eases both ends: t = 0.25 gives about 0.156. The target's position is read anew
    // each frame, so a moving target is still met.
    const float e = 3 * t * t - 2 * t * t * t;
    self.SetPosition(eng::Lerp(startPos, newTarget->position(), e));
    glm::quat to = newTarget == cameraTarget ? startRotation : newTarget->rotation();
    // A quaternion and its negative are the same rotation; flipping the sign makes the blend take
    // the shorter way.
    if (glm::dot(startRot, to) < 0) to = -to;
    self.SetRotation(glm::normalize(startRot * (1 - e) + to * e));
    SetSizes(startSize + (targetCameraSize - startSize) * e);
    SetCameraShadows();
    t += eng::Time::deltaTime() * transitionSpeed;
    co_await eng::NextFrame();
  }
  // The loop ends without writing the pose for t = 1, so the first pass sets it exactly, and the
  // second repeats it a frame later.
  for (int pass = 0; pass < 2; ++pass) {
    if (eng::Transform* target = newTarget.get()) {
      self.SetPosition(target->position());
      // Back on the hero the rig looks along its own start rotation, as while following.
      self.SetRotation(newTarget == cameraTarget ? startRotation : target->rotation());
    }
    SetSizes(targetCameraSize);
    SetCameraShadows();
    if (pass == 0) {
      // Recording the target before clearing the flag keeps LateUpdate from starting the same
      // transition again.
      currentTarget = newTarget;
      transitionRunning = false;
      co_await eng::NextFrame();
    }
  }
}

}  // namespace vostamar

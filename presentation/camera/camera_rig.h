#pragma once
// The rig the level's orthographic cameras are mounted on: it keeps on the hero (its parent in
// the scene), steps through four zoom levels on "Zoom", dollies the main camera along its view
// axis and sizes the sun's shadow distance with the zoom, and glides to an override target and
// back.
#include <array>
#include <vector>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {
class Camera;
class Transform;
}  // namespace eng

namespace vostamar {

class CameraRig : public eng::Behaviour {
 public:
  static constexpr float MinShadowDistance = 50;

  /// When set, the rig goes to and stays on this object (position and rotation).
  eng::Ref<eng::Transform> overrideCameraTarget;
  /// Above 0: the size is this factor times the default size; at or below 0 no zoom override.
  float overrideZoom = -1;
  eng::Ref<eng::Transform> cameraTarget;   ///< Followed; the rig's parent at start.
  eng::Ref<eng::Transform> currentTarget;  ///< Reached by the last transition.
  glm::quat startRotation{1, 0, 0, 0};     ///< The rig's rotation while following.
  float transitionSpeed = 1;               ///< Transitions last 1 / speed seconds.
  std::vector<eng::Ref<eng::Camera>> cameras;  ///< The first is the main camera.
  std::array<float, 4> zoomLevels{20, 15, 10, 5};  ///< Orthographic sizes of the steps.
  float zoomSpeed = 50;                            ///< The remaining size halves every 1/speed s.
  int zoomLevel = 1;                               ///< Index into zoomLevels.
  float targetOrthSize = 15;                       ///< Size the zoom is heading for.
  float defaultShadowDist = 180;  ///< Upper bound of the shadow distance; restored at the end.
  glm::vec3 mainCamLocalPos{0};   ///< The main camera's local position at the default size.
  bool transitionRunning = false;

  float TransitionSpeed() const { return transitionSpeed; }
  void SetTransitionSpeed(float s) { transitionSpeed = s; }
  float DefaultOrthSize() const { return zoomLevels[1]; }
  /// The main camera's size without any shake on it.
  float MainCameraSize() const { return sizes_.empty() ? DefaultOrthSize() : sizes_[0]; }
  eng::Camera* MainCamera() const;

  /// Glides the rig to `newTarget` and every camera to `targetCameraSize` over 1 / speed s.
  eng::Coroutine TransitionToTarget(eng::Ref<eng::Transform> newTarget, float targetCameraSize);
  /// Shadow distance and dolly from the main camera's size.
  void SetCameraShadows();

  static void Describe(eng::Fields<CameraRig>& f);
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;
  const char* typeName() const override { return "CameraRig"; }

 private:
  void SetSizes(float size);
  void WriteSizes();
  void PlaceOn(const eng::Transform& target, bool withRotation);
  void ZoomStep(float dt);

  std::vector<float> sizes_;  // each camera's size before the shake offset
  bool started_ = false;
};

}  // namespace vostamar

#pragma once
// The main camera's punch shake: an offset on its size along a curve, on top of whatever the
// camera rig's zoom has set.
#include "engine/content/animation_curve.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class Camera;
}  // namespace eng

namespace vostamar {

class CameraRig;

class CameraController : public eng::Behaviour {
 public:
  static eng::Ref<CameraController> instance;
  eng::AnimationCurve shakeCurve;  ///< Over 0..1; its value times the scale is the size offset.
  float shakeDuration = 1;         ///< Seconds (scaled); 0 shakes nothing.
  float shakeScaleFactor = -1;     ///< Negative: the view punches inwards.
  eng::Ref<eng::Camera> targetCamera;  ///< The main camera, taken at start.
  float initialScale = 0;              ///< The main camera's size at start.
  bool initialized = false;            ///< Set at start; shakes before it are ignored.
  int punchShakesStarted = 0;          ///< Shakes started so far.

  /// One shake of `shakeScaleFactor` over `shakeDuration`; a running one starts again.
  void ShakePunch();
  /// The size offset of the running shake this frame; 0 when none runs.
  float ShakeOffset() const { return offset_; }
  bool Shaking() const { return shaking_; }
  /// A rig that writes the camera's size itself (adding ShakeOffset) claims the camera each frame.
  void ClaimedBy(CameraRig* rig);

  static void Describe(eng::Fields<CameraController>& f);
  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  const char* typeName() const override { return "CameraController"; }

 private:
  float timer_ = 0;
  float offset_ = 0;
  float applied_ = 0;  // the offset this controller itself added to the size
  bool shaking_ = false;
  eng::Ref<CameraRig> rig_;
};

}  // namespace vostamar

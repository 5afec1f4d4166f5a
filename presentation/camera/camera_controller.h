#pragma once
// The scene's camera rig, as far as gameplay needs it now: punch shakes, and following the hero
// at the camera's own tilt. Zoom levels, overrides and bounds join with the camera rig.
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {
class Transform;
}  // namespace eng

namespace vostamar {

class CameraController : public eng::Behaviour {
 public:
  static eng::Ref<CameraController> instance;
  bool initialized = false;  ///< The rig has found its camera and target.

  /// What the camera follows; the hero's mover when none is authored.
  eng::Ref<eng::Transform> followTarget;
  float followDistance = 30;       ///< Distance from the target along the view axis, units (30).
  float followSmoothTime = 0.25f;  ///< Seconds the camera takes to catch up, about (0.25).

  static void Describe(eng::Fields<CameraController>& f);
  const char* typeName() const override { return "CameraController"; }
  void Awake() override { instance = this; }
  /// Keeps the camera `followDistance` behind the target along its own view axis, smoothed.
  void LateUpdate() override;
  /// A punch shake with the authored scale and duration; nothing before the rig is initialised.
  /// The shake itself comes with the camera rig; until then the request plays nothing.
  void ShakePunch() {}

 private:
  glm::vec3 followVelocity_{0};
};

}  // namespace vostamar

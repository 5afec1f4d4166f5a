#include "presentation/camera/camera_controller.h"

#include "economy/player_movement.h"
#include "engine/content/fields.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace vostamar {

eng::Ref<CameraController> CameraController::instance;

void CameraController::Describe(eng::Fields<CameraController>& f) {
  f.Field("followTarget", &CameraController::followTarget);
  f.Field("followDistance", &CameraController::followDistance);
  f.Field("followSmoothTime", &CameraController::followSmoothTime);
}

void CameraController::LateUpdate() {
  if (!followTarget)
    if (PlayerMovement* hero = PlayerMovement::instance.get()) followTarget = &hero->transform();
  const eng::Transform* target = followTarget.get();
  if (!target) return;
  eng::Transform& self = transform();
  const glm::vec3 goal = target->position() - self.forward() * followDistance;
  // Unscaled: the view keeps up the same way at either gameplay time scale.
  self.SetPosition(eng::SmoothDamp(self.position(), goal, followVelocity_, followSmoothTime,
                                   eng::kInfinity, eng::Time::unscaledDeltaTime()));
}

}  // namespace vostamar

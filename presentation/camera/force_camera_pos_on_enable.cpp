/*
 * Holds a camera rig's override target and zoom for a set time by rewriting them every update,
 * then clears both and destroys itself.
 */
#include "presentation/camera/force_camera_pos_on_enable.h"

#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "presentation/camera/camera_rig.h"

namespace vostamar {

void ForceCameraPosOnEnable::Describe(eng::Fields<ForceCameraPosOnEnable>& f) {
  f.Field("cameraRig", &ForceCameraPosOnEnable::cameraRig);
  f.Field("forcedPosition", &ForceCameraPosOnEnable::forcedPosition);
  f.Field("duration", &ForceCameraPosOnEnable::duration);
  f.Field("forceZoom", &ForceCameraPosOnEnable::forceZoom);
}

void ForceCameraPosOnEnable::Update() {
  CameraRig* rig = cameraRig.get();
  // A duration of 0 still applies the override for one update, and the release comes in a later
  // one. The countdown runs even without a rig.
  if (duration >= 0) {
    if (rig) {
      rig->overrideCameraTarget = forcedPosition;
      rig->overrideZoom = forceZoom;
    }
    duration -= eng::Time::deltaTime();
    return;
  }
  if (rig) {
    rig->overrideCameraTarget = {};
    rig->overrideZoom = -1;
  }
  eng::Destroy(this);
}

}  // namespace vostamar

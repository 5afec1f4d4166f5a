#pragma once
// Takes the camera to a place for a while: the rig is held on `forcedPosition` at `forceZoom`
// for `duration` seconds (scaled), then let go, and this component removes itself.
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class Transform;
}

namespace vostamar {

class CameraRig;

class ForceCameraPosOnEnable : public eng::Behaviour {
 public:
  eng::Ref<CameraRig> cameraRig;
  eng::Ref<eng::Transform> forcedPosition;
  float duration = 0;
  float forceZoom = 1;

  const char* typeName() const override { return "ForceCameraPosOnEnable"; }
  void Update() override;
  static void Describe(eng::Fields<ForceCameraPosOnEnable>& f);
};

}  // namespace vostamar

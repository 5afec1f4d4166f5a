#pragma once
// The scene's camera rig, as far as gameplay asks it for shakes.
#include "engine/core/component.h"

namespace vostamar {

class CameraController : public eng::Behaviour {
 public:
  static CameraController* instance;
  bool initialized = false;    ///< The rig has found its camera and target.
  int punchShakesStarted = 0;  ///< Punch shakes started (the feedback back end plays them).

  const char* typeName() const override { return "CameraController"; }
  void Awake() override { instance = this; }
  void OnDestroy() override {
    if (instance == this) instance = nullptr;
  }
  /// A punch shake with the authored scale and duration; nothing before the rig is initialised.
  void ShakePunch() {
    if (initialized) ++punchShakesStarted;
  }
};

}  // namespace vostamar

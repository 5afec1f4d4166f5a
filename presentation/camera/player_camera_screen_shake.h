#pragma once
// Allows the feedback effects' position shakes exactly when the player has not switched screen
// shake off.
#include "engine/core/component.h"

namespace vostamar {

class PlayerCameraScreenShake : public eng::Behaviour {
 public:
  const char* typeName() const override { return "PlayerCameraScreenShake"; }
  void Start() override;
};

}  // namespace vostamar

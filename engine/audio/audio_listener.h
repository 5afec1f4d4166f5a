#pragma once
// AudioListener: where the game is heard from. The listener enabled last (on an active object)
// is the one in use; with none, every sound is heard unplaced and unattenuated.
#include "engine/core/component.h"

namespace eng {

class AudioListener : public Behaviour {
 public:
  const char* typeName() const override { return "AudioListener"; }
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace eng

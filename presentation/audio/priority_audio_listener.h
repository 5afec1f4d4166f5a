#pragma once
// A scene's own listener (see GlobalAudioListener for which listener is heard).
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/object.h"

namespace vostamar {

/// A scene's own listener: heard while enabled, the backup silenced meanwhile.
class PriorityAudioListener : public eng::Behaviour {
 public:
  const char* typeName() const override { return "PriorityAudioListener"; }
  void OnEnable() override;
  void OnDisable() override;

 private:
  eng::Coroutine SilenceBackupWhenThere();
};

}  // namespace vostamar

#pragma once
// The backup listener of the game (see GlobalAudioListener for which listener is heard).
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/object.h"

namespace vostamar {

/// A persistent listener for when no other is there.
class BackupAudioListener : public eng::Behaviour {
 public:
  static eng::Ref<BackupAudioListener> Instance;
  /// Whether the backup may be heard (the choice above still applies).
  static void EnableBackupListener(bool enable);

  const char* typeName() const override { return "BackupAudioListener"; }
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace vostamar

/*
 * Keeps one backup listener alive across scene loads and reruns the shared listener choice
 * whenever it is switched on or off.
 */
#include "presentation/audio/backup_audio_listener.h"

#include "engine/audio/audio_listener.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "presentation/audio/backup_audio_listener.h"
#include "presentation/audio/global_audio_listener.h"

namespace vostamar {

eng::Ref<BackupAudioListener> BackupAudioListener::Instance;

void BackupAudioListener::Awake() {
  // A second copy removes its whole game object and leaves before claiming Instance, so the first
  // one stays.
  if (Instance && Instance != this) {
    eng::Destroy(&gameObject());
    return;
  }
  Instance = this;
  if (eng::Engine* e = gameObject().engine()) e->scenes().DontDestroyOnLoad(gameObject());
}

void BackupAudioListener::OnEnable() { ChooseAudioListener(); }
void BackupAudioListener::OnDisable() { ChooseAudioListener(); }

void BackupAudioListener::EnableBackupListener(bool enable) {
  // Stored first, because the choice reads it.
  detail::BackupWanted() = enable;
  ChooseAudioListener();
}

}  // namespace vostamar

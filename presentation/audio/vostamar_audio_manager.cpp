#include "presentation/audio/vostamar_audio_manager.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace vostamar {

VostamarAudioManager* VostamarAudioManager::instance = nullptr;

void VostamarAudioManager::Awake() {
  if (instance && instance != this) {
    eng::Destroy(&gameObject());
    return;
  }
  instance = this;
  if (eng::Engine* e = gameObject().engine()) e->scenes().DontDestroyOnLoad(gameObject());
}

void VostamarAudioManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void VostamarAudioManager::Oneshot(AudioOneShot oneshot) {
  if (!instance) {
    eng::Log::Error("No Audio Manager");
    return;
  }
  instance->Play(oneshot, false, glm::vec3(0));
}

void VostamarAudioManager::WorldSpaceOneShot(AudioOneShot oneshot, const glm::vec3& position) {
  if (!instance) {
    eng::Log::Error("No Audio Manager");
    return;
  }
  instance->Play(oneshot, true, position);
}

void VostamarAudioManager::SetCoinDisplayFillTime(float time) {
  if (instance) instance->coinslotTotalFillTime = time;
}

void VostamarAudioManager::Play(AudioOneShot oneshot, bool, const glm::vec3&) {
  if (muted || oneshot == AudioOneShot::None) return;
  ++oneshotsPlayed;
  lastOneshot = oneshot;
}

}  // namespace vostamar

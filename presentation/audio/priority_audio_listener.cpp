/*
 * Keeps this listener in a shared list while it is enabled and has the heard listener chosen
 * again. A coroutine silences the backup, since that may not exist yet at this point. Disabling
 * removes the entry and switches the backup on, or chooses again if there is none.
 */
#include "presentation/audio/priority_audio_listener.h"

#include "engine/audio/audio_listener.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "presentation/audio/backup_audio_listener.h"
#include "presentation/audio/global_audio_listener.h"

namespace vostamar {

void PriorityAudioListener::OnEnable() {
  auto& list = detail::PriorityListeners();
  // Removing an older entry first prevents duplicates and puts this listener last.
  std::erase_if(list, [this](const eng::Ref<PriorityAudioListener>& p) { return p.get() == this; });
  list.emplace_back(this);
  ChooseAudioListener();
  StartCoroutine(SilenceBackupWhenThere());
}

eng::Coroutine PriorityAudioListener::SilenceBackupWhenThere() {
  while (!BackupAudioListener::Instance) co_await eng::NextFrame{};
  BackupAudioListener::EnableBackupListener(false);
}

void PriorityAudioListener::OnDisable() {
  auto& list = detail::PriorityListeners();
  std::erase_if(list, [this](const eng::Ref<PriorityAudioListener>& p) { return p.get() == this; });
  if (BackupAudioListener::Instance)
    BackupAudioListener::EnableBackupListener(true);
  else
    ChooseAudioListener();
}

}  // namespace vostamar

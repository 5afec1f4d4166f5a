/*
 * Turns feedback sound steps into events of the audio manager. ConnectFeedbackPlayers installs a
 * handler that makes a fresh trigger for each step, has FromFeedbackSound fill it from the step's
 * name, and plays it only if the name was recognised.
 */
#include "presentation/audio/one_shot_audio_trigger.h"

#include <set>
#include <string>

#include "engine/core/log.h"
#include "engine/services/feedback/feedback_player.h"

namespace vostamar {

void OneShotAudioTrigger::Play() const {
  if (oneshot == VostamarAudioManager::AudioOneShot::None) return;
  VostamarAudioManager::Oneshot(oneshot);
}

bool OneShotAudioTrigger::FromFeedbackSound(const eng::FeedbackSound& sound,
                                            OneShotAudioTrigger& out) {
  if (VostamarAudioManager::ParseAudioOneShot(sound.sound, out.oneshot)) return true;
  // One message per unknown name, so a step on a repeating effect does not flood the log.
  static std::set<std::string> reported;
  // insert reports true only for a name not yet in the set, so repeats return false silently.
  if (reported.insert(sound.sound).second)
    eng::Log::Warning("Feedback sound '" + sound.sound + "' is no sound event; nothing plays.");
  return false;
}

void OneShotAudioTrigger::ConnectFeedbackPlayers() {
  eng::FeedbackPlayer::SetSoundHandler([](const eng::FeedbackSound& sound) {
    OneShotAudioTrigger trigger;
    if (FromFeedbackSound(sound, trigger)) trigger.Play();
  });
}

}  // namespace vostamar

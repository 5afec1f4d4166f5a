#pragma once
// The feedback players' sound steps as sound events: a step of kind Sound whose `sound` names an
// event of the audio manager ("BuildingBuild", "CoinslotFill" ...) raises that event through
// VostamarAudioManager::Oneshot when its player plays it. An authored step:
//   {"kind": "Sound", "sound": "CloseWaveCount", "delay": 0.1}
#include "presentation/audio/vostamar_audio_manager.h"

namespace eng {
struct FeedbackSound;
}  // namespace eng

namespace vostamar {

struct OneShotAudioTrigger {
  /// The event the step raises; None raises nothing.
  VostamarAudioManager::AudioOneShot oneshot = VostamarAudioManager::AudioOneShot::None;

  /// Raises the event (without a position, as every feedback sound).
  void Play() const;
  /// The trigger a feedback sound step names; false (logged once per name) for a name that is no
  /// sound event.
  static bool FromFeedbackSound(const eng::FeedbackSound& sound, OneShotAudioTrigger& out);
  /// Sends every feedback sound step to the audio manager from now on.
  static void ConnectFeedbackPlayers();
};

}  // namespace vostamar

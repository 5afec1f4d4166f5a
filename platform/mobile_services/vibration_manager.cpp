/*
 * Plays haptic pulses through eng::Haptics: a light tick from one shared manager object, and a
 * longer fixed pulse.
 */
#include "platform/mobile_services/vibration_manager.h"

#include "engine/platform/haptics.h"

namespace vostamar {

AndroidManager::HapticFeedbackManager* AndroidManager::mHapticFeedbackManager = nullptr;

bool AndroidManager::HapticFeedbackManager::Execute() const {
  return eng::Haptics::Pulse(strength, seconds);
}

// This does not check the player's setting; VibrationManager::HapticVibrate does so before
// calling.
bool AndroidManager::HapticFeedbackCall() {
  static HapticFeedbackManager manager;  // made once per process
  if (!mHapticFeedbackManager) mHapticFeedbackManager = &manager;
  return mHapticFeedbackManager->Execute();
}

void VibrationManager::Vibrate() {
  if (IsVibrationEnable()) eng::Haptics::Pulse(0.8f, 0.4f);
}

}  // namespace vostamar

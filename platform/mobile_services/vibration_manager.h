#pragma once
// Short haptic ticks: on the desktop a brief rumble of the game controller, when the player's
// vibration setting is on.
#include <functional>

namespace vostamar {

class AndroidManager {
 public:
  /// The tick itself: a short, light pulse through the engine's haptics.
  class HapticFeedbackManager {
   public:
    float strength = 0.35f;
    float seconds = 0.04f;
    /// True when a controller rumbled; false without one.
    bool Execute() const;
  };
  /// Makes the feedback manager on first use, then plays one tick.
  static bool HapticFeedbackCall();

 private:
  static HapticFeedbackManager* mHapticFeedbackManager;
};

class VibrationManager {
 public:
  /// Reads the player's vibration setting; the settings model fills it in when it wakes. Unset
  /// (no settings model yet), the setting's default applies: on.
  static inline std::function<bool()> vibrationSetting;
  static bool IsVibrationEnable() { return vibrationSetting ? vibrationSetting() : true; }
  /// One short haptic tick when vibration is on; nothing otherwise.
  static void HapticVibrate() {
    if (IsVibrationEnable()) AndroidManager::HapticFeedbackCall();
  }
  /// The device's standard vibration: a longer pulse when vibration is on.
  static void Vibrate();
};

}  // namespace vostamar

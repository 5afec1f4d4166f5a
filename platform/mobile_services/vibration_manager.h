#pragma once
// Short haptic ticks on the device.
namespace vostamar {

class VibrationManager {
 public:
  /// Whether the vibration setting is on (the settings model writes it). Default true.
  static inline bool IsVibrationEnable = true;
  /// Haptic ticks asked for while vibration was on (the desktop build has no haptic device).
  static inline int ticksRequested = 0;
  /// One short haptic tick when vibration is on; nothing otherwise.
  static void HapticVibrate() {
    if (IsVibrationEnable) ++ticksRequested;
  }
};

}  // namespace vostamar

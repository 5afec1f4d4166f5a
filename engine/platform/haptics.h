#pragma once
// Haptic pulses as controller rumble. The pulse goes to a RumbleOutput: by default every game
// controller the input back end has opened (SDL's rumble); an input back end or a test may plug
// in its own. Without a controller a pulse does nothing.
namespace eng {

class RumbleOutput {
 public:
  virtual ~RumbleOutput() = default;
  /// Rumbles with the low- and high-frequency motors at 0..1 for `seconds`. False when nothing
  /// could rumble.
  virtual bool Rumble(float lowFrequency, float highFrequency, float seconds) = 0;
};

class Haptics {
 public:
  /// One pulse of `strength` (0..1, clamped) for `seconds` (clamped to 0..2). False when nothing
  /// rumbled.
  static bool Pulse(float strength = 0.5f, float seconds = 0.05f);
  /// Null goes back to the default output. The output must outlive its use.
  static void SetOutput(RumbleOutput* output);
  static RumbleOutput& output();
  /// Pulses asked for since start (diagnostics and tests).
  static int pulseCount();
};

}  // namespace eng

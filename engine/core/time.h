#pragma once
// Game time. Scaled time drives gameplay and holds while the time scale is 0; unscaled time
// drives UI animation and scene transitions.
#include <cstdint>

namespace eng {

struct TimeState {
  static constexpr float kDefaultFixedDeltaTime = 0.02f;  ///< Fixed step, seconds.
  static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;  ///< Longest frame step, seconds.
  static constexpr int kMaxFixedStepsPerFrame = 8;

  double time = 0;               ///< Scaled seconds since start.
  double unscaledTime = 0;       ///< Unscaled seconds since start.
  double fixedTime = 0;          ///< Scaled time of the current/last fixed step.
  float deltaTime = 0;           ///< Scaled step of this frame (fixed step inside FixedUpdate).
  float unscaledDeltaTime = 0;   ///< Unscaled step of this frame, clamped to maximumDeltaTime.
  float timeScale = 1;           ///< >= 0.
  float fixedDeltaTime = kDefaultFixedDeltaTime;
  float maximumDeltaTime = kMaximumDeltaTime;
  double realtimeSinceStartup = 0;  ///< Unclamped real seconds.
  int64_t frameCount = 0;
  int64_t fixedStepCount = 0;
  bool inFixedStep = false;
  double fixedAccumulator = 0;
};

/// Static access to the current engine's time.
class Time {
 public:
  static float deltaTime();
  static float unscaledDeltaTime();
  static float fixedDeltaTime();
  static void SetFixedDeltaTime(float seconds);
  static float time();
  static double timeAsDouble();
  static float unscaledTime();
  static double unscaledTimeAsDouble();
  static float fixedTime();
  static float timeScale();
  static void SetTimeScale(float scale);
  static float maximumDeltaTime();
  static float realtimeSinceStartup();
  static int64_t frameCount();
  static bool inFixedTimeStep();

  /// The state read by the accessors (the current engine's, or a default one).
  static TimeState& State();
  static void SetCurrent(TimeState* state);
};

}  // namespace eng

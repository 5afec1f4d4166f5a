#pragma once
// TimeUtils: publishes each frame the frame rate and the inverse frame time for animation code.
// While the game is paused (time scale 0) the values are positive infinity: consumers that
// multiply them by a zero step must guard against the NaN that gives.
#include "engine/content/fields.h"
#include "engine/core/component.h"

namespace vostamar {

class TimeUtils : public eng::Behaviour {
 public:
  float smoothing = 0.1f;  ///< Smoothing factor of the smoothed rate; currently unused (0.1).

  static void Describe(eng::Fields<TimeUtils>& f) { f.Field("smoothing", &TimeUtils::smoothing); }

  static float CurrentSmoothedFps() { return currentSmoothedFps_; }
  static float CurrentFps() { return currentFps_; }
  static float InverseDeltaTime() { return inverseDeltaTime_; }
  static float InverseDeltaTimeSqr() { return inverseDeltaTimeSqr_; }

  void Update() override;

  const char* typeName() const override { return "TimeUtils"; }

 private:
  static inline float currentSmoothedFps_ = 0;
  static inline float currentFps_ = 0;
  static inline float inverseDeltaTime_ = 0;
  static inline float inverseDeltaTimeSqr_ = 0;
};

}  // namespace vostamar

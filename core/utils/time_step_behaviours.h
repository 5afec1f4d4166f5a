#pragma once
// Components that set the engine's timing values.
//
// LimitDeltaTime caps every frame's game step: below its frame rate all game time (day and
// night timers, the score's time bonus) runs slow. No scene of this game carries it.
#include "engine/content/fields.h"
#include "engine/core/component.h"

namespace vostamar {

/// Sets the engine's longest frame step to maxDeltaTimeInMs when it starts.
class LimitDeltaTime : public eng::Behaviour {
 public:
  float maxDeltaTimeInMs = 16;  ///< Longest frame step in milliseconds (16).

  static void Describe(eng::Fields<LimitDeltaTime>& f) {
    f.Field("maxDeltaTimeInMs", &LimitDeltaTime::maxDeltaTimeInMs);
  }
  void Start() override;
  const char* typeName() const override { return "LimitDeltaTime"; }
};

/// A physics step of kFixedStep while enabled; the step it found comes back when it is destroyed.
class FixedTimeStepChanger : public eng::Behaviour {
 public:
  static constexpr float kFixedStep = 0.02f;  ///< Physics step set when enabled, seconds.

  void OnEnable() override;
  void OnDestroy() override;
  const char* typeName() const override { return "FixedTimeStepChanger"; }

 private:
  float previousStep_ = 0;
  bool changed_ = false;
};

}  // namespace vostamar

#include "core/utils/time_step_behaviours.h"

#include "engine/core/time.h"

namespace vostamar {

void LimitDeltaTime::Start() { eng::Time::State().maximumDeltaTime = maxDeltaTimeInMs / 1000.0f; }

void FixedTimeStepChanger::OnEnable() {
  // Remember the step found before the first change only: later enables find our own value.
  if (!changed_) {
    previousStep_ = eng::Time::fixedDeltaTime();
    changed_ = true;
  }
  eng::Time::SetFixedDeltaTime(kFixedStep);
}

void FixedTimeStepChanger::OnDestroy() {
  if (changed_) eng::Time::SetFixedDeltaTime(previousStep_);
}

}  // namespace vostamar

#include "core/utils/time_utils.h"

#include <limits>

#include "engine/core/time.h"

namespace vostamar {

void TimeUtils::Update() {
  const float dt = eng::Time::deltaTime();
  currentFps_ = dt == 0 ? std::numeric_limits<float>::infinity() : 1.0f / dt;
  currentSmoothedFps_ = currentFps_;
  // The smallest positive float makes the inverse overflow to +infinity, never a division by 0.
  const float safeDt = dt <= 0 ? std::numeric_limits<float>::denorm_min() : dt;
  inverseDeltaTime_ = 1.0f / safeDt;
  inverseDeltaTimeSqr_ = inverseDeltaTime_ * inverseDeltaTime_;
}

}  // namespace vostamar

// Frame rate and inverse frame time published for animation code.
#include "core/utils/time_utils.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/time.h"

namespace vostamar {
namespace {

// Checks the static values that a TimeUtils component publishes from the frame time, read after
// one harness step. A step of 0.05 s gives 1 / 0.05 = 20 for the rates and the inverse, and 20 *
// 20 = 400 for its square.
TEST(TimeUtilsTest, PublishesTheRateAndInverseStepEachFrame) {
  eng::EngineHarness h(0.05f);
  h.scene().CreateGameObject("time")->AddComponent<TimeUtils>();
  h.Step();
  EXPECT_FLOAT_EQ(TimeUtils::CurrentFps(), 20);
  EXPECT_FLOAT_EQ(TimeUtils::CurrentSmoothedFps(), 20) << "no smoothing is applied";
  EXPECT_FLOAT_EQ(TimeUtils::InverseDeltaTime(), 20);
  EXPECT_FLOAT_EQ(TimeUtils::InverseDeltaTimeSqr(), 400);
}

TEST(TimeUtilsTest, APausedGameGivesPositiveInfinity) {
  eng::EngineHarness h(0.05f);
  h.scene().CreateGameObject("time")->AddComponent<TimeUtils>();
  // A time scale of 0 makes the frame time 0, so the published values become infinite. Code that
  // multiplies them by that zero frame time gets NaN.
  eng::Time::SetTimeScale(0);
  h.Step();
  EXPECT_TRUE(std::isinf(TimeUtils::CurrentFps()));
  EXPECT_TRUE(std::isinf(TimeUtils::InverseDeltaTime()) && TimeUtils::InverseDeltaTime() > 0);
  EXPECT_TRUE(std::isinf(TimeUtils::InverseDeltaTimeSqr()) && TimeUtils::InverseDeltaTimeSqr() > 0);
}

}  // namespace
}  // namespace vostamar

// Frame steps, fixed steps and the clamp of long frames.
#include <gtest/gtest.h>

#include "engine/core/engine.h"

namespace {

class FixedCounter : public eng::Behaviour {
 public:
  int fixed = 0;
  void FixedUpdate() override { ++fixed; }
};

TEST(TimeTest, FixedStepCountsPerFrameDelta) {
  struct Case {
    float delta;
    int frames;
    int expectedFixed;
  };
  const Case cases[] = {
      {1.0f / 60, 60, 50},  // 1 s of frames at 60 Hz: 50 steps of 0.02 s
      {0.02f, 10, 10},
      {0.05f, 2, 5},        // 0.1 s in two frames
      {1.0f, 1, 8},         // a 1 s hitch is clamped to 1/3 s, and the step cap is 8
      {0.0f, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delta);
    eng::EngineHarness h(c.delta);
    auto* counter = h.scene().CreateGameObject("c")->AddComponent<FixedCounter>();
    h.Step(c.frames);
    EXPECT_EQ(counter->fixed, c.expectedFixed);
  }
}

TEST(TimeTest, HitchIsClampedAndTimeScaleApplies) {
  eng::EngineHarness h(1.0f);
  h.Step();
  EXPECT_FLOAT_EQ(eng::Time::deltaTime(), 1.0f / 3.0f);
  EXPECT_FLOAT_EQ(eng::Time::unscaledDeltaTime(), 1.0f / 3.0f);
  EXPECT_FLOAT_EQ(eng::Time::realtimeSinceStartup(), 1.0f);
  eng::Time::SetTimeScale(0);
  h.Step();
  EXPECT_FLOAT_EQ(eng::Time::deltaTime(), 0);
  EXPECT_FLOAT_EQ(eng::Time::time(), 1.0f / 3.0f);
  EXPECT_NEAR(eng::Time::unscaledTime(), 2.0f / 3.0f, 1e-6);
}

TEST(TimeTest, SettableFixedStep) {
  eng::EngineHarness h(0.1f);
  auto* counter = h.scene().CreateGameObject("c")->AddComponent<FixedCounter>();
  eng::Time::SetFixedDeltaTime(0.05f);
  h.Step(10);
  EXPECT_EQ(counter->fixed, 20);
}

}  // namespace

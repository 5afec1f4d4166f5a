// Haptic pulses: clamped, sent to the rumble output; nothing without a controller.
#include "engine/platform/haptics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct Recorder : eng::RumbleOutput {
  std::vector<float> strengths, seconds;
  bool Rumble(float low, float high, float s) override {
    EXPECT_EQ(low, high);
    strengths.push_back(low);
    seconds.push_back(s);
    return true;
  }
};

TEST(Haptics, PulsesAreClampedAndGoToTheOutput) {
  Recorder r;
  eng::Haptics::SetOutput(&r);
  EXPECT_TRUE(eng::Haptics::Pulse(0.3f, 0.05f));
  EXPECT_TRUE(eng::Haptics::Pulse(7, 10));
  EXPECT_FALSE(eng::Haptics::Pulse(0, 0.1f));       // nothing to feel
  EXPECT_FALSE(eng::Haptics::Pulse(NAN, 0.1f));
  EXPECT_FALSE(eng::Haptics::Pulse(0.5f, -1));
  EXPECT_EQ(r.strengths, (std::vector<float>{0.3f, 1}));
  EXPECT_EQ(r.seconds, (std::vector<float>{0.05f, 2}));
  eng::Haptics::SetOutput(nullptr);
  // The default output with no controller open rumbles nothing.
  EXPECT_FALSE(eng::Haptics::Pulse(0.5f, 0.1f));
}

}  // namespace

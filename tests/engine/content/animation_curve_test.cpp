/*
 * Checks curve evaluation against values worked out by hand: inside the keys, outside them, and
 * under each wrap mode. The curves come from the Linear and EaseInOut helpers or from explicit
 * keyframes, so tangents and key order are covered too. Evaluate is compared within a tolerance
 * where arithmetic is involved and exactly where a key value or zero must come back.
 */
#include "engine/content/animation_curve.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

TEST(AnimationCurve, ClampsOutsideAndHitsKeys) {
  // The line rises 2 per unit of time, so 0.5 gives 1, while -1 and 3 hold the end values 0 and 4.
  AnimationCurve c = AnimationCurve::Linear(0, 0, 2, 4);
  struct Case {
    float t, expected;
  } cases[] = {{-1, 0}, {0, 0}, {0.5f, 1}, {1, 2}, {2, 4}, {3, 4}};
  for (auto& k : cases) EXPECT_NEAR(c.Evaluate(k.t), k.expected, 1e-5f) << k.t;
}

TEST(AnimationCurve, EaseInOutIsFlatAtTheEndsAndSymmetric) {
  AnimationCurve c = AnimationCurve::EaseInOut(0, 0, 1, 1);
  EXPECT_NEAR(c.Evaluate(0.5f), 0.5f, 1e-5f);
  EXPECT_LT(c.Evaluate(0.1f), 0.1f);  // slow start
  EXPECT_GT(c.Evaluate(0.9f), 0.9f);  // slow finish
  EXPECT_NEAR(c.Evaluate(0.25f) + c.Evaluate(0.75f), 1.0f, 1e-5f);
}

TEST(AnimationCurve, HermiteUsesTangentsAndEmptyCurveIsZero) {
  // One segment with slope 1 at both ends is a straight line whatever the values say.
  AnimationCurve c({Keyframe{0, 0, 0, 1}, Keyframe{1, 1, 1, 0}});
  EXPECT_NEAR(c.Evaluate(0.3f), 0.3f, 1e-5f);
  EXPECT_EQ(AnimationCurve().Evaluate(5), 0);
  // Keys given out of order are sorted by time. A second key at time 1 is refused with -1, and one
  // at 0.5 lands between the two at index 1.
  AnimationCurve unsorted({Keyframe{1, 10, 0, 0}, Keyframe{0, 0, 0, 0}});
  EXPECT_EQ(unsorted.keys().front().time, 0);
  EXPECT_EQ(unsorted.AddKey(1, 3), -1);
  EXPECT_EQ(unsorted.AddKey(0.5f, 3), 1);
}

// Whole periods are removed first: 10001.25 leaves 0.25 in an odd period, which PingPong plays
// backwards as 0.75. At -0.25, Loop gives 0.75 and PingPong mirrors to 0.25.
TEST(AnimationCurve, WrapModesRepeatFarOutsideTheKeysOnEitherSide) {
  AnimationCurve c = AnimationCurve::Linear(0, 0, 1, 1);
  struct Case {
    CurveWrapMode mode;
    float t, expected;
  } cases[] = {
      {CurveWrapMode::Clamp, 10000.25f, 1},      {CurveWrapMode::Clamp, -3, 0},
      {CurveWrapMode::Loop, 10000.25f, 0.25f},   {CurveWrapMode::Loop, 10001.75f, 0.75f},
      {CurveWrapMode::Loop, -0.25f, 0.75f},      {CurveWrapMode::PingPong, 10000.25f, 0.25f},
      {CurveWrapMode::PingPong, 10001.25f, 0.75f}, {CurveWrapMode::PingPong, -0.25f, 0.25f},
      {CurveWrapMode::Loop, 0.5f, 0.5f},
  };
  for (const Case& k : cases) {
    c.SetWrapMode(k.mode);
    EXPECT_NEAR(c.Evaluate(k.t), k.expected, 1e-3f) << static_cast<int>(k.mode) << " at " << k.t;
  }
  AnimationCurve single({Keyframe{2, 5, 0, 0}});  // no span: nothing to repeat
  single.SetWrapMode(CurveWrapMode::Loop);
  EXPECT_EQ(single.Evaluate(100), 5);
}

}  // namespace
}  // namespace eng

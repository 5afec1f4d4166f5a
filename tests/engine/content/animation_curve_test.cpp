#include "engine/content/animation_curve.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

TEST(AnimationCurve, ClampsOutsideAndHitsKeys) {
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
  AnimationCurve unsorted({Keyframe{1, 10, 0, 0}, Keyframe{0, 0, 0, 0}});
  EXPECT_EQ(unsorted.keys().front().time, 0);
  EXPECT_EQ(unsorted.AddKey(1, 3), -1);
  EXPECT_EQ(unsorted.AddKey(0.5f, 3), 1);
}

}  // namespace
}  // namespace eng

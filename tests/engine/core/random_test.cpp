// The seeded generator gives the same numbers everywhere; bounds hold at the int extremes.
#include <gtest/gtest.h>

#include <climits>

#include "engine/core/math.h"
#include "engine/core/random.h"

namespace {

// Pins exact outputs, so a change to the seeding or to the order of draws fails here even when the
// numbers still look random.
TEST(SeededRandomTest, PinnedOutputs) {
  // Reference values of the subtractive generator for seeds 0 and 42.
  eng::SeededRandom a(0);
  EXPECT_EQ(a.Next(), 1559595546);
  EXPECT_EQ(a.Next(), 1755192844);
  EXPECT_EQ(a.Next(), 1649316166);
  eng::SeededRandom b(42);
  // Bounded draws are pinned as well, since the scaling into [0, 100) could change while the raw
  // sequence stays the same.
  EXPECT_EQ(b.Next(100), 66);
  EXPECT_EQ(b.Next(100), 14);
  EXPECT_EQ(b.Next(100), 12);
}

TEST(SeededRandomTest, SameSeedSameSequence) {
  eng::SeededRandom a(1234), b(1234);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(a.Next(-50, 50), b.Next(-50, 50));
}

// The upper bound is exclusive throughout. The full span INT_MAX - INT_MIN is 4294967295, which
// does not fit in an int, so the width needs a wider type.
TEST(SeededRandomTest, BoundsAtIntExtremes) {
  eng::SeededRandom r(7);
  for (int i = 0; i < 2000; ++i) {
    int v = r.Next(INT_MIN, INT_MAX);
    EXPECT_GE(v, INT_MIN);
    EXPECT_LT(v, INT_MAX);
    // A range one wide has a single legal result, so an off-by-one at the top would show at once.
    int w = r.Next(INT_MAX - 1, INT_MAX);
    EXPECT_EQ(w, INT_MAX - 1);
    double d = r.NextDouble();
    EXPECT_GE(d, 0.0);
    EXPECT_LT(d, 1.0);
  }
  // An empty range returns its lower bound instead of dividing by zero or failing.
  EXPECT_EQ(r.Next(5, 5), 5);
  EXPECT_EQ(r.Next(0), 0);
  eng::SeededRandom m(INT_MIN);  // |INT_MIN| does not overflow
  EXPECT_GE(m.Next(), 0);
}

TEST(GlobalRandomTest, RangesAndSeeding) {
  eng::Random::InitState(99);
  float first = eng::Random::value();
  // Seeding again restarts the sequence, so the first value comes back exactly.
  eng::Random::InitState(99);
  EXPECT_EQ(eng::Random::value(), first);
  for (int i = 0; i < 1000; ++i) {
    int v = eng::Random::Range(3, 7);
    EXPECT_GE(v, 3);
    EXPECT_LT(v, 7);
    float f = eng::Random::Range(-1.0f, 1.0f);
    EXPECT_GE(f, -1.0f);
    // The float overload may return its upper bound, unlike the int one above, hence LE and not
    // LT.
    EXPECT_LE(f, 1.0f);
    EXPECT_LE(glm::length(eng::Random::insideUnitCircle()), 1.0f);
    EXPECT_NEAR(glm::length(eng::Random::onUnitSphere()), 1.0f, 1e-5f);
  }
  EXPECT_EQ(eng::Random::Range(4, 4), 4);
}

TEST(MathTest, RoundToIntHalfToEvenAndSaturates) {
  // Ties go to the even neighbour: 1.5 and 2.5 both give 2. Values beyond int stop at its limits,
  // since a plain cast would be undefined.
  const std::pair<float, int> cases[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {-0.5f, 0},
                                         {-1.5f, -2}, {2.4f, 2}, {1e20f, INT_MAX}, {-1e20f, INT_MIN}};
  for (auto [in, out] : cases) EXPECT_EQ(eng::RoundToInt(in), out) << in;
  EXPECT_EQ(eng::RoundToInt(std::nanf("")), 0);
}

TEST(MathTest, EulerRoundTripZXYOrder) {
  const glm::vec3 cases[] = {{10, 20, 30}, {0, 90, 0}, {45, 0, 0}, {0, 0, 270}, {30, 200, 10}};
  for (const glm::vec3& e : cases) {
    glm::quat q = eng::QuatFromEuler(e);
    glm::quat back = eng::QuatFromEuler(eng::EulerFromQuat(q));
    // q and -q are the same rotation, so the dot product may be 1 or -1. Rotations are compared
    // because several angle triples can describe one of them.
    EXPECT_NEAR(std::fabs(glm::dot(q, back)), 1.0f, 1e-4f);
  }
  // z first, then x, then y: rotating +z by (0, 90, 0) gives +x.
  glm::vec3 f = eng::QuatFromEuler({0, 90, 0}) * eng::kForward;
  EXPECT_NEAR(f.x, 1, 1e-5);
  // The factor 2 is clamped to 1, so the result stops at the end value.
  EXPECT_NEAR(eng::Lerp(0, 10, 2), 10, 0);
  // A range of zero width gives 0 instead of dividing by zero.
  EXPECT_NEAR(eng::InverseLerp(2, 2, 5), 0, 0);
}

}  // namespace

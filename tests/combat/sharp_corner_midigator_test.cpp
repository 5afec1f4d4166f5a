// The corner modifier as a pure function over a table of corners, and as a modifier of real paths.
#include "combat/sharp_corner_midigator.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/random.h"
#include "tests/combat/movement_test_world.h"

namespace vostamar {
namespace {

// These tests check how path corners are pushed outward: first by calling the static helpers on
// hand-made points, then by asking a world for the same path with the modifier's reach at 0 and at
// 2. The push is the reach times the turn's share of 180 degrees, along the outer bisector of the
// two legs. End points stay where they are, and so does each corner's height.
TEST(SharpCornerMidigator, PushesCornersOutwardByTheSharpnessOfTheTurn) {
  const float s2 = std::sqrt(0.5f);
  struct Case {
    const char* name;
    // With a reach of 2, a right angle moves 2 * 90 / 180 = 1 and a 45 degree turn moves 0.5,
    // while a straight line does not move. The leg of no length gets the full 2, as a reversal
    // does, straight away from the leg that remains.
    std::vector<glm::vec3> points;
    glm::vec3 corner;  ///< Where the inner point ends up.
  };
  // extendCorners 2; the corner at the origin, arriving from -x.
  const std::vector<Case> cases{
      {"straight", {{-4, 0, 0}, {0, 0, 0}, {4, 0, 0}}, {0, 0, 0}},
      {"right angle", {{-4, 0, 0}, {0, 0, 0}, {0, 0, 4}}, {s2 * 1.0f, 0, -s2 * 1.0f}},
      {"45 degree turn", {{-4, 0, 0}, {0, 0, 0}, {4, 0, 4}}, {0.3827f * 0.5f, 0, -0.9239f * 0.5f}},
      {"reversal", {{-4, 0, 0}, {0, 0, 0}, {-4, 0, 0.0f}}, {2, 0, 0}},
      {"height is kept", {{-4, 1, 0}, {0, 3, 0}, {0, 5, 4}}, {s2, 3, -s2}},
      {"zero-length leg", {{0, 0, 0}, {0, 0, 0}, {0, 0, 4}}, {0, 0, -2}},
  };
  for (const Case& c : cases) {
    std::vector<glm::vec3> points = c.points;
    SharpCornerMidigator::PushCorners(points, 2);
    EXPECT_EQ(points.front(), c.points.front()) << c.name;
    EXPECT_EQ(points.back(), c.points.back()) << c.name;
    EXPECT_NEAR(points[1].x, c.corner.x, 1e-3f) << c.name;
    EXPECT_NEAR(points[1].y, c.corner.y, 1e-3f) << c.name;
    EXPECT_NEAR(points[1].z, c.corner.z, 1e-3f) << c.name;
  }
}

TEST(SharpCornerMidigator, EachCornerSeesThePreviousPointAsItWasBeforeItsPush) {
  // A U-turn of two right angles: both corners are pushed away from the inside of the U.
  std::vector<glm::vec3> points{{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}};
  // The second corner has to take its incoming leg from (4, 0, 0), not from the pushed (4.71, 0,
  // -0.71). Working in place without keeping the old point would tilt that leg, and its push would
  // no longer be an even diagonal.
  SharpCornerMidigator::PushCorners(points, 2);
  const float push = std::sqrt(0.5f);
  EXPECT_NEAR(points[1].x, 4 + push, 1e-4f);
  EXPECT_NEAR(points[1].z, -push, 1e-4f);
  EXPECT_NEAR(points[2].x, 4 + push, 1e-4f);
  EXPECT_NEAR(points[2].z, 4 + push, 1e-4f);
}

// A vector too short to have a direction gives 0 instead of a division by its tiny length.
TEST(SharpCornerMidigator, AnglesBetweenGroundVectors) {
  EXPECT_FLOAT_EQ(SharpCornerMidigator::Angle2D({1, 0}, {0, 1}), 90);
  EXPECT_FLOAT_EQ(SharpCornerMidigator::Angle2D({1, 0}, {-1, 0}), 180);
  EXPECT_FLOAT_EQ(SharpCornerMidigator::Angle2D({1, 0}, {0, 0}), 0);
  EXPECT_FLOAT_EQ(SharpCornerMidigator::Angle2D({1e-9f, 0}, {0, 1e-9f}), 0) << "too short to tell";
}

TEST(SharpCornerMidigator, RewritesTheRequestedPathsOfItsObjectWithOrder100) {
  eng::Random::InitState(1);
  testing::MoverWorld w;
  w.Floor({0, 0, 0}, {20, 20});
  w.Wall({-2, 1, 0}, {16, 2, 1});  // a path from below to above the wall turns around x = 6
  w.Build();
  PathfindMovementEnemy* e = w.Enemy({0, 0, -5});
  auto* modifier = e->GetComponent<SharpCornerMidigator>();
  ASSERT_NE(modifier, nullptr);
  EXPECT_EQ(modifier->Order(), 100);
  // A reach of 0 leaves the corners alone, so this path is the baseline. Both queries pass the
  // enemy's seeker, which ties them to its modifier.
  modifier->extendCorners = 0;
  const eng::Path plain =
      w.world->FindPathNow({0, 0, -5}, {0, 0, 5}, eng::GraphMask::Everything(), e->seeker.get());
  modifier->extendCorners = 2;
  const eng::Path pushed =
      w.world->FindPathNow({0, 0, -5}, {0, 0, 5}, eng::GraphMask::Everything(), e->seeker.get());
  ASSERT_FALSE(plain.error);
  ASSERT_GE(plain.points.size(), 3u);
  // The modifier moves points without adding or removing any, so the two paths can be compared
  // index by index.
  ASSERT_EQ(pushed.points.size(), plain.points.size());
  float moved = 0;
  for (size_t i = 1; i + 1 < plain.points.size(); ++i) {
    moved = std::max(moved, eng::Distance(plain.points[i], pushed.points[i]));
    EXPECT_GT(pushed.points[i].x, plain.points[i].x - 1e-3f) << "away from the wall's end";
  }
  EXPECT_GT(moved, 0.5f);
  eng::Path empty;
  modifier->Apply(empty);
  EXPECT_TRUE(empty.points.empty());
}

}  // namespace
}  // namespace vostamar

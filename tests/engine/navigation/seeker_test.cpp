/*
 * Follows path requests from a Seeker to their callback: the request waits until the harness
 * steps, enabled modifiers on the same object rewrite the path in order, and the callback gets the
 * result. The tests also cover requests that are replaced or dropped before their answer, and a
 * seeker with no navigation world, which answers inside StartPath.
 */
#include "engine/navigation/seeker.h"

#include <gtest/gtest.h>

#include "engine/navigation/path_modifier.h"
#include "nav_test_level.h"

namespace eng {
namespace {

using test::NavLevel;

/// Appends its order to a shared log and shifts every point, so order and effect both show.
class ShiftModifier : public PathModifier {
 public:
  int order = 0;
  std::vector<int>* log = nullptr;
  int Order() const override { return order; }
  void Apply(Path& path) override {
    if (log) log->push_back(order);
    for (glm::vec3& p : path.points) p.y += 1;
  }
};

struct SeekerTest : ::testing::Test {
  NavLevel level;
  GameObject* mover = nullptr;
  Seeker* seeker = nullptr;
  void SetUp() override {
    level.WalledFloor();
    ASSERT_TRUE(level.world->Build());
    mover = level.harness.scene().CreateGameObject("Mover");
    seeker = mover->AddComponent<Seeker>();
  }
  ShiftModifier* AddModifier(int order, std::vector<int>* log) {
    auto* m = mover->AddComponent<ShiftModifier>();
    m->order = order;
    m->log = log;
    return m;
  }
};

TEST_F(SeekerTest, ModifiersRewriteThePathInAscendingOrderBeforeTheCallback) {
  std::vector<int> log;
  AddModifier(100, &log);
  AddModifier(5, &log);
  // Order 50 falls between the other two, so if the disabled modifier ran, 50 would appear in the
  // log and the path would be lifted by 3.
  ShiftModifier* off = AddModifier(50, &log);
  off->SetEnabled(false);
  Path got;
  seeker->StartPath({0, 0, -5}, {0, 0, 5}, [&](Path& p) {
    // -1 marks the callback in the same log as the modifiers, so one comparison checks their order
    // and that they ran first.
    log.push_back(-1);
    got = p;
  });
  level.harness.Step();
  EXPECT_EQ(log, (std::vector<int>{5, 100, -1}));
  ASSERT_FALSE(got.points.empty());
  EXPECT_NEAR(got.points.front().y, 2.0f, 0.3f);  // two enabled modifiers lifted it by 1 each
}

TEST_F(SeekerTest, ANewRequestReplacesThePendingOne) {
  int first = 0, second = 0;
  seeker->StartPath({0, 0, -5}, {0, 0, 5}, [&](Path&) { ++first; });
  EXPECT_FALSE(seeker->IsDone());
  seeker->StartPath({0, 0, -5}, {5, 0, 5}, [&](Path&) { ++second; });
  level.harness.Step();
  // The replaced request is dropped silently: its callback is not called, not even with an error.
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_TRUE(seeker->IsDone());
}

TEST_F(SeekerTest, NoAnswerReachesADestroyedOrDisabledSeeker) {
  int calls = 0;
  seeker->StartPath({0, 0, -5}, {0, 0, 5}, [&](Path&) { ++calls; });
  seeker->SetEnabled(false);
  level.harness.Step();
  EXPECT_EQ(calls, 0);
  // Both halves share the counter, so it must still be 0 at the end. Enabling the seeker again
  // makes the destruction, not the disabled state, the thing under test.
  seeker->SetEnabled(true);
  seeker->StartPath({0, 0, -5}, {0, 0, 5}, [&](Path&) { ++calls; });
  Destroy(mover);
  level.harness.Step();
  EXPECT_EQ(calls, 0);
  // The destroyed seeker must also leave no request queued in the world.
  EXPECT_EQ(level.world->pendingPathCount(), 0);
}

TEST_F(SeekerTest, TheGraphMaskComesFromTheGraphNames) {
  // An empty name list means no restriction; naming a graph narrows the mask to that graph's
  // index.
  EXPECT_EQ(seeker->graphMask(), GraphMask::Everything());
  seeker->graphs = {"Ground"};
  EXPECT_EQ(seeker->graphMask(), GraphMask::FromGraphIndex(0));
}

TEST(SeekerWithoutWorld, AnswersAtOnceWithAnError) {
  EngineHarness harness;
  auto* seeker = harness.scene().CreateGameObject("Mover")->AddComponent<Seeker>();
  bool error = false;
  // No step follows, so the callback must have run before StartPath returned its 0.
  EXPECT_EQ(seeker->StartPath({0, 0, 0}, {1, 0, 1}, [&](Path& p) { error = p.error; }), 0u);
  EXPECT_TRUE(error);
}

}  // namespace
}  // namespace eng

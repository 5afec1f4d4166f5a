/*
 * Tests the targeting rule, a set of required and excluded tags with a range and a minimum range,
 * against enemies placed in a TagWorld. Rule builds one by hand, and the fixture's Enemy helpers
 * add candidates, with hit points where health decides. The rule finds candidates through the
 * current registry and returns nothing without one. Some state lasts between calls: the rule keeps
 * its squared range after first use, random queries draw from the engine's global generator, which
 * is seeded where a run must repeat, and health sort buffers come from a static pool.
 */
#include "core/target_priority.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <type_traits>
#include <vector>

#include "core/tagged_object.h"
#include "engine/core/random.h"
#include "tests/core/tag_test_world.h"

namespace vostamar {
namespace {

using testing::TagWorld;
using List = std::vector<TaggedObject*>;

// Squared and plain distances cannot stand in for each other or for a bare float.
static_assert(!std::is_convertible_v<float, Dist> && !std::is_convertible_v<float, DistSqr>);
// Neither type turns into the other silently, so a change between them has to be written out, as
// with Squared().
static_assert(!std::is_convertible_v<Dist, DistSqr> && !std::is_convertible_v<DistSqr, Dist>);
// The farthest query takes a plain range. Were a square accepted, a range of 3 handed over as 9
// would reach three times too far.
static_assert(
    !std::is_invocable_v<decltype(&TagManager::FindFarthestTaggedObjectWithTags), TagManager*,
                         glm::vec3, std::span<const ETag>, std::span<const ETag>, DistSqr>);
// The reverse case: the home range is a square, so a plain distance must not compile.
static_assert(
    !std::is_invocable_v<decltype(&TargetPriority::FindTaggedObjectCloseToHomeInHomeRange),
                         TargetPriority*, glm::vec3, glm::vec3, Dist, glm::vec3&>);

// Leaves rangeSqr at its negative default, so the first query that needs the square computes it
// from the range given here.
TargetPriority Rule(std::vector<ETag> must, float range, float minRange = 0,
                    std::vector<ETag> mustNot = {}) {
  TargetPriority r;
  r.mustHaveTags = std::move(must);
  r.mayNotHaveTags = std::move(mustNot);
  r.range = range;
  r.minRange = minRange;
  return r;
}

// Every test gets its own world and registry. An enemy with hit points also costs a frame, as
// GiveHp steps the harness before it sets the current value.
struct TargetPriorityTest : ::testing::Test {
  TagWorld w;
  TaggedObject* Enemy(glm::vec3 at) { return w.Add({ETag::EnemyOwned, ETag::AUTO_Alive}, at); }
  TaggedObject* Enemy(glm::vec3 at, float hp, float maxHp) {
    TaggedObject* t = Enemy(at);
    w.GiveHp(t, hp, maxHp);
    return t;
  }
};

// ---- Nearest and farthest --------------------------------------------------------------------

TEST_F(TargetPriorityTest, NearestIsRefusedJustOutsideTheRange) {
  TargetPriority rule = Rule({ETag::EnemyOwned}, 5);
  TaggedObject* enemy = Enemy({5.1f, 0, 0});
  EXPECT_EQ(rule.FindClosestTaggedObject(glm::vec3(0)), nullptr);
  EXPECT_EQ(rule.FindClosestTaggedObjectWithoutMaxDistanceCheck(glm::vec3(0)), enemy);
  // Moving the enemy needs no new registration, since its position is read when the query runs.
  // Exactly 5 counts as in range.
  enemy->transform().SetPosition({5, 0, 0});
  EXPECT_EQ(rule.FindClosestTaggedObject(glm::vec3(0)), enemy);
}

TEST_F(TargetPriorityTest, TheSquaredRangeIsComputedOnFirstUseAndThenKept) {
  TargetPriority rule = Rule({ETag::EnemyOwned}, 10);
  // A negative square means that it has not been computed yet.
  ASSERT_LT(rule.rangeSqr, 0);
  TaggedObject* enemy = Enemy({0, 0, 10});
  EXPECT_EQ(rule.FindClosestTaggedObject(glm::vec3(0)), enemy);
  EXPECT_FLOAT_EQ(rule.rangeSqr, 100);
  rule.range = 2;  // owners that change the range store its square themselves
  // Still found at 10 with a range of 2, because the kept square of 100 decides. Only storing 4
  // through the setter makes the rule refuse it.
  EXPECT_EQ(rule.FindClosestTaggedObject(glm::vec3(0)), enemy);
  rule.SetRangeSqr(Dist(2).Squared());
  EXPECT_EQ(rule.FindClosestTaggedObject(glm::vec3(0)), nullptr);
}

TEST_F(TargetPriorityTest, FarthestWithinRangeButNotNearerThanTheMinimum) {
  Enemy({2, 0, 0});
  TaggedObject* at6 = Enemy({6, 0, 0});
  Enemy({12, 0, 0});
  struct Case {
    float range, minRange;
    TaggedObject* expected;
  };
  // Range 10 reaches the enemies at 2 and 6 and takes the farther. A minimum of 6 still admits it,
  // 6.5 does not, and range 1 reaches nobody.
  const Case cases[] = {{10, 0, at6}, {10, 6, at6}, {10, 6.5f, nullptr}, {1, 0, nullptr}};
  for (const Case& c : cases) {
    TargetPriority rule = Rule({ETag::EnemyOwned}, c.range, c.minRange);
    EXPECT_EQ(rule.FindFarthestTaggedObjectWithRange(glm::vec3(0)), c.expected)
        << c.range << " " << c.minRange;
  }
}

TEST_F(TargetPriorityTest, NearestFewUseTheSquaredRange) {
  TaggedObject* at3 = Enemy({3, 0, 0});
  TaggedObject* at1 = Enemy({1, 0, 0});
  Enemy({4, 0, 0});
  // The square is 9: the enemy at 3 is just inside, the one at 4 with 16 is out.
  TargetPriority rule = Rule({ETag::EnemyOwned}, 3);
  TaggedObject* slots[4];
  rule.FindClosestTaggedObjects(glm::vec3(0), slots);
  EXPECT_EQ((List(slots, slots + 4)), (List{at1, at3, nullptr, nullptr}));
  EXPECT_EQ(rule.FindUnsortedTaggedObjectsInRange(glm::vec3(0)).size(), 2u);
  // The distance passed here takes the place of the rule's range for this call and is plain, so 10
  // also covers the enemy at 4.
  EXPECT_EQ(rule.FindUnsortedTaggedObjectsInRange(glm::vec3(0), Dist(10)).size(), 3u);
}

// ---- Home ------------------------------------------------------------------------------------

TEST_F(TargetPriorityTest, HomeRangeIsSquaredAtItsBoundary) {
  TaggedObject* enemy = Enemy({7, 0, 0});
  // A range this wide keeps the rule's own limit out of play, so only the home range decides.
  TargetPriority rule = Rule({ETag::EnemyOwned}, 100);
  const glm::vec3 home(0);
  glm::vec3 point(-1);
  // 7 from home against 49: in.
  EXPECT_EQ(rule.FindTaggedObjectCloseToHomeInHomeRange({20, 0, 0}, home, DistSqr(49), point),
            enemy);
  EXPECT_FLOAT_EQ(point.x, 7);
  enemy->transform().SetPosition({7.1f, 0, 0});
  // 7.1 squared is 50.41, above 49. The point still reports where the refused enemy stands.
  EXPECT_EQ(rule.FindTaggedObjectCloseToHomeInHomeRange({20, 0, 0}, home, DistSqr(49), point),
            nullptr);
  EXPECT_FLOAT_EQ(point.x, 7.1f);
  // The plain form does not narrow by home at all.
  EXPECT_EQ(rule.FindTaggedObjectCloseToHome({20, 0, 0}, home, DistSqr(0), point), enemy);
}

TEST_F(TargetPriorityTest, OutPointIsSetEvenWhenRefusedAndZeroWithoutCandidates) {
  TargetPriority rule = Rule({ETag::EnemyOwned}, 1);
  glm::vec3 point(5);
  EXPECT_EQ(rule.FindTaggedObject(glm::vec3(0), point), nullptr);
  EXPECT_EQ(point, glm::vec3(0));
  // The enemy at 3 is beyond the range of 1, so the result is null while the point is filled.
  // Callers must go by the returned pointer, not by the point.
  Enemy({0, 0, 3});
  EXPECT_EQ(rule.FindTaggedObject(glm::vec3(0), point), nullptr);
  EXPECT_EQ(point, glm::vec3(0, 0, 3));
}

TEST_F(TargetPriorityTest, HomeFilterKeepsTheRingNearHome) {
  TaggedObject* inRing = Enemy({5, 0, 0});
  Enemy({1, 0, 0});   // inside minRange
  Enemy({9, 0, 0});   // beyond range
  Enemy({-5, 0, 0});  // in the ring, far from home
  TaggedObject* alsoIn = Enemy({0, 0, 4});
  // From the seeker at the origin the enemies are 5, 1, 9, 5 and 4 away, against a ring from 2 to
  // 8. From home at x = 4 they are 1, 3, 5, 9 and about 5.7 away, against 6. Only the first and
  // the last pass both tests.
  TargetPriority rule = Rule({ETag::EnemyOwned}, 8, 2);
  List out = {nullptr, nullptr};
  rule.FindTaggedObjectsCloseToHomeInRange(glm::vec3(0), {4, 0, 0}, Dist(6), out);
  EXPECT_EQ((std::set<TaggedObject*>(out.begin(), out.end())),
            (std::set<TaggedObject*>{inRing, alsoIn}));
  EXPECT_EQ(out.size(), 2u);
}

// ---- Health ----------------------------------------------------------------------------------

TEST_F(TargetPriorityTest, HighestHealthSkipsDownedAndTiesToTheFirst) {
  TargetPriority rule = Rule({ETag::EnemyOwned}, 10);
  TaggedObject* downed = Enemy({1, 0, 0}, 0, 50);
  Enemy({2, 0, 0}, -5, 50);
  EXPECT_EQ(rule.FindHighestHealthObjectInRange(glm::vec3(0)), nullptr);
  // Hit points are compared, not shares: this enemy and the next both have 30, so the first
  // registered wins. By share the next one, 30 of 40, would be ahead.
  TaggedObject* first = Enemy({3, 0, 0}, 30, 50);
  Enemy({4, 0, 0}, 30, 40);
  Enemy({20, 0, 0}, 45, 50);             // out of range
  w.Add({ETag::EnemyOwned}, {1, 0, 0});  // no hit points
  EXPECT_EQ(rule.FindHighestHealthObjectInRange(glm::vec3(0)), first);
  (void)downed;
}

TEST_F(TargetPriorityTest, LowestHealthCanExcludeFullHealth) {
  TargetPriority rule = Rule({ETag::EnemyOwned}, 10);
  Enemy({1, 0, 0}, 50, 50);
  Enemy({2, 0, 0}, 20, 20);
  // Both enemies are at full health, whatever their totals, so none is left once full health is
  // excluded.
  EXPECT_EQ(rule.FindLowestHealthObjectInRange(glm::vec3(0), true), nullptr);
  EXPECT_NE(rule.FindLowestHealthObjectInRange(glm::vec3(0), false), nullptr);
  TaggedObject* hurt = Enemy({3, 0, 0}, 10, 40);
  EXPECT_EQ(rule.FindLowestHealthObjectInRange(glm::vec3(0), true), hurt);
}

TEST_F(TargetPriorityTest, SeveralByHealthAreOrderedAndLeaveLaterSlots) {
  TargetPriority rule = Rule({ETag::EnemyOwned}, 10);
  TaggedObject* a = Enemy({1, 0, 0}, 30, 100);  // 30 %
  TaggedObject* b = Enemy({2, 0, 0}, 40, 50);   // 80 %
  TaggedObject* c = Enemy({3, 0, 0}, 10, 200);  // 5 %
  TaggedObject* far = Enemy({30, 0, 0}, 1, 100);
  // An enemy out of range fills the slots, so its presence in the last one shows that a slot
  // without a find is not touched.
  TaggedObject* slots[4] = {far, far, far, far};
  rule.FindHighestHealthObjectsInRange(glm::vec3(0), slots);
  EXPECT_EQ((List(slots, slots + 4)), (List{b, a, c, far}));
  // Sorted by maximum alone, 200, 100 and 50, which turns the order of the query above around.
  rule.FindHighestMaxHealthObjectsInRange(glm::vec3(0), slots);
  EXPECT_EQ((List(slots, slots + 4)), (List{c, a, b, far}));
  rule.FindLowestHealthObjectsInRange(glm::vec3(0), slots, false);
  EXPECT_EQ((List(slots, slots + 4)), (List{c, a, b, far}));

  // A second query finding fewer leaves the first one's later slots.
  b->Hp()->hp = 50;
  // b is at full health now and is left out, so only c and a are written. The b in the third slot
  // is left from the call before; a caller that reuses an array must clear it to tell old from
  // new.
  rule.FindLowestHealthObjectsInRange(glm::vec3(0), slots, true);
  EXPECT_EQ((List(slots, slots + 4)), (List{c, a, b, far}));
  TargetPriority none = Rule({ETag::Boss}, 10);
  none.FindHighestHealthObjectsInRange(glm::vec3(0), slots);
  EXPECT_EQ((List(slots, slots + 4)), (List{c, a, b, far}));
}

TEST(HealthSortBufferTest, PoolsArraysOfSixteenOrMoreUpToThirtyTwo) {
  while (HealthSortBuffer::PooledCount() > 0) HealthSortBuffer::Allocate(0);
  // The pool was drained above, so this array is new, and a request for 3 is raised to the minimum
  // of 16.
  HealthSortBuffer::Buffer small = HealthSortBuffer::Allocate(3);
  EXPECT_EQ(small.size(), 16u);
  // An array below 16 is not taken into the pool, as it could not serve even the smallest request.
  HealthSortBuffer::Free(HealthSortBuffer::Buffer(8));
  EXPECT_EQ(HealthSortBuffer::PooledCount(), 0u);
  HealthSortBuffer::Free(std::move(small));
  HealthSortBuffer::Buffer big = HealthSortBuffer::Allocate(40);
  EXPECT_EQ(big.size(), 40u);
  EXPECT_EQ(HealthSortBuffer::PooledCount(), 1u);  // the 16 was too short for 40
  // The pool already holds one array, so 31 of these 40 fit before it is full at 32.
  for (int i = 0; i < 40; ++i) HealthSortBuffer::Free(HealthSortBuffer::Buffer(20));
  EXPECT_EQ(HealthSortBuffer::PooledCount(), 32u);
  // The pooled 16 is too short for 18, so one of the arrays of 20 is handed out and 31 remain.
  HealthSortBuffer::Buffer reused = HealthSortBuffer::Allocate(18);
  EXPECT_GE(reused.size(), 18u);
  EXPECT_EQ(HealthSortBuffer::PooledCount(), 31u);
  while (HealthSortBuffer::PooledCount() > 0) HealthSortBuffer::Allocate(0);
}

// ---- Random ----------------------------------------------------------------------------------

TEST_F(TargetPriorityTest, RandomSeveralGivesDistinctInRangeCandidates) {
  TargetPriority rule = Rule({ETag::EnemyOwned}, 10);
  std::set<TaggedObject*> inRange;
  for (int i = 0; i < 8; ++i) inRange.insert(Enemy({1.0f + i, 0, 0}));
  Enemy({50, 0, 0});
  for (int round = 0; round < 20; ++round) {
    TaggedObject* slots[5] = {};
    rule.FindRandomObjectsInRange(glm::vec3(0), slots);
    std::set<TaggedObject*> got(slots, slots + 5);
    // Five different entries in five slots rule out repeats; the loop below rules out nulls and
    // the enemy at 50.
    EXPECT_EQ(got.size(), 5u);
    for (TaggedObject* t : got) EXPECT_TRUE(inRange.count(t));
  }
  TaggedObject* marker = *inRange.begin();
  TaggedObject* many[12];
  // Twelve slots meet eight candidates: the first eight must hold each candidate once, and the
  // ninth must keep the marker.
  std::fill(std::begin(many), std::end(many), marker);
  rule.FindRandomObjectsInRange(glm::vec3(0), many);
  EXPECT_EQ((std::set<TaggedObject*>(many, many + 8)), inRange);
  EXPECT_EQ(many[8], marker);  // slots after the last written keep what they held
}

TEST_F(TargetPriorityTest, RandomStrategiesDrawFromTheGlobalGenerator) {
  TargetPriority rule = Rule({ETag::EnemyOwned}, 10);
  for (int i = 0; i < 6; ++i) Enemy({1.0f + i, 0, 0});
  // Ten rounds mix the query for several with the query for one, giving 40 picks, so a change in
  // how many numbers either draws would shift all later picks.
  auto draw = [&] {
    List picks;
    for (int i = 0; i < 10; ++i) {
      TaggedObject* slots[3];
      rule.FindRandomObjectsInRange(glm::vec3(0), slots);
      picks.insert(picks.end(), slots, slots + 3);
      picks.push_back(rule.FindRandomObjectInRange(glm::vec3(0)));
    }
    return picks;
  };
  // The candidate order is shuffled in place; reset it so both runs start alike.
  eng::Random::InitState(1234);
  List first = draw();
  TargetPriority fresh = Rule({ETag::EnemyOwned}, 10);
  rule = fresh;
  eng::Random::InitState(1234);
  EXPECT_EQ(draw(), first);
  // Consecutive calls in one frame are not the same permutation.
  std::set<List> orders;
  for (int i = 0; i < 10; ++i) {
    TaggedObject* slots[6];
    rule.FindRandomObjectsInRange(glm::vec3(0), slots);
    orders.insert(List(slots, slots + 6));
  }
  // Six candidates allow 720 orders, so ten calls should give mostly different ones. An order
  // fixed for the whole frame would give just one.
  EXPECT_GT(orders.size(), 5u);
}

TEST_F(TargetPriorityTest, RandomOneIsUniformOverInRangeCandidates) {
  TargetPriority rule = Rule({ETag::EnemyOwned}, 10);
  for (int i = 0; i < 4; ++i) Enemy({1.0f + i, 0, 0});
  Enemy({40, 0, 0});
  std::map<TaggedObject*, int> counts;
  eng::Random::InitState(99);
  // Each of the four should come up about 1000 times in 4000 draws. The bounds lie 150 away, over
  // five standard deviations, and the fixed seed makes the run repeatable. A null result would add
  // a fifth key.
  for (int i = 0; i < 4000; ++i) ++counts[rule.FindRandomObjectInRange(glm::vec3(0))];
  ASSERT_EQ(counts.size(), 4u);
  for (auto& [t, n] : counts) {
    EXPECT_NE(t, nullptr);
    EXPECT_GT(n, 850);
    EXPECT_LT(n, 1150);
  }
}

TEST(TargetPriorityWithoutRegistry, FindsNothing) {
  // The enemy exists but there is no registry to look it up in, so each query has to come back
  // empty instead of reaching through a null instance.
  TagWorld w(false);
  w.Add({ETag::EnemyOwned});
  TargetPriority rule = Rule({ETag::EnemyOwned}, 10);
  glm::vec3 point;
  TaggedObject* slots[2] = {};
  EXPECT_EQ(rule.FindTaggedObject(glm::vec3(0), point), nullptr);
  EXPECT_EQ(rule.FindRandomObjectInRange(glm::vec3(0)), nullptr);
  EXPECT_TRUE(rule.FindUnsortedTaggedObjectsInRange(glm::vec3(0)).empty());
  rule.FindClosestTaggedObjects(glm::vec3(0), slots);
  EXPECT_EQ(slots[0], nullptr);
}

}  // namespace
}  // namespace vostamar

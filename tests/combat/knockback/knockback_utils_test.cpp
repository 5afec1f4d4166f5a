// The knockback shapes: which objects a cone or a band holds, the directions they are pushed in,
// the trigger range, and the effect's shape rotation.
#include "combat/knockback/knockback_utils.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/tagged_object.h"
#include "engine/core/transform.h"
#include "engine/render/particle_system.h"
#include "tests/combat/combat_test_world.h"

namespace vostamar {
namespace {

using testing::CombatWorld;
using Shape = KnockbackUtils::KnockbackShapeType;

// Places units and bare transforms around a source and checks which of them a knockback shape
// holds, which way they are pushed, and when a knockback triggers. AtAngle measures from +z
// towards +x, so 0 degrees is straight ahead of an unturned source. The tests build shape data
// with Radial, Linear or FullCircle and hand it to the function under test. Where a knockback is
// applied, two counting callbacks tell an attempt apart from an actual application.
glm::vec3 AtAngle(float degreesOffForward, float distance) {
  const float r = degreesOffForward * eng::kDeg2Rad;
  return {std::sin(r) * distance, 0, std::cos(r) * distance};
}

// One position and the expected answer; shape selects the cone or the band, and name is printed
// when the case fails.
struct ShapeCase {
  const char* name;
  Shape shape;
  glm::vec3 at;
  bool inside;
};

TEST(KnockbackUtils, ShapesHoldWhatTheirEdgesSay) {
  CombatWorld w;
  eng::Transform* source = &w.harness.scene().CreateGameObject("Source")->transform();
  // A 90 degree cone of 10; a band 4 wide from 1 to 7 ahead.
  const KnockbackUtils::KnockbackData cone =
      KnockbackUtils::Radial(nullptr, {ETag::EnemyOwned}, {}, source, 10, 10, 4, 90);
  const KnockbackUtils::KnockbackData band = KnockbackUtils::Linear(
      nullptr, {ETag::EnemyOwned}, {}, source, 10, 10, 4, 4, 6, 1, 30, false);
  // The cases sit close to the edges. A 90 degree cone opens 45 to each side, so 40 is in and 50
  // is out. A band 4 wide reaches 2 to each side, so 1.99 is in and 2.01 is out, and its length of
  // 6 from offset 1 ends at 7. Both far ends are inclusive.
  const ShapeCase cases[] = {
      {"40 degrees off a 90 degree cone", Shape::Radial, AtAngle(40, 5), true},
      {"50 degrees off a 90 degree cone", Shape::Radial, AtAngle(-50, 5), false},
      {"exactly at maxRange", Shape::Radial, {0, 0, 10}, true},
      {"just past maxRange", Shape::Radial, {0, 0, 10.01f}, false},
      {"high above, counted in the horizontal plane", Shape::Radial, {0, 30, 9}, true},
      {"behind the source", Shape::Radial, {0, 0, -1}, false},
      {"band centre", Shape::Linear, {0, 0, 4}, true},
      {"band side inside", Shape::Linear, {1.99f, 0, 4}, true},
      {"band side outside", Shape::Linear, {-2.01f, 0, 4}, false},
      {"before the band's offset", Shape::Linear, {0, 0, 0.99f}, false},
      {"band's far end", Shape::Linear, {0, 0, 7}, true},
      {"past the band's far end", Shape::Linear, {0, 0, 7.01f}, false},
  };
  for (const ShapeCase& c : cases) {
    TaggedObject* t = w.Unit({ETag::EnemyOwned}, c.at, 10)->TaggedObj();
    float distance = -1;
    EXPECT_EQ(KnockbackUtils::IsInShape(c.shape == Shape::Radial ? cone : band, *t, distance),
              c.inside)
        << c.name;
    // Each case's unit is removed before the next is made, so cases do not pile up in the world.
    eng::Destroy(&t->gameObject());
  }

  // A turned source turns the cone: facing +x, the unit on +x is ahead.
  source->SetEulerAngles({0, 90, 0});
  TaggedObject* ahead = w.Unit({ETag::EnemyOwned}, {6, 0, 0}, 10)->TaggedObj();
  float distance = 0;
  EXPECT_TRUE(KnockbackUtils::IsInShape(cone, *ahead, distance));
  EXPECT_NEAR(distance, 6, 1e-4f);
  // A copy with only the direction flipped. The source faces +x here, so the inverted band covers
  // x from -1 to -7: a unit at 6 is outside and one at -6 inside.
  KnockbackUtils::KnockbackData backwards = band;
  backwards.invertedForward = true;
  EXPECT_FALSE(KnockbackUtils::IsInShape(backwards, *ahead, distance));
  ahead->transform().SetPosition({-6, 0, 0});
  EXPECT_TRUE(KnockbackUtils::IsInShape(backwards, *ahead, distance)) << "the band runs backwards";

  // A band of no width holds nothing, even on its centre line.
  source->SetEulerAngles({0, 0, 0});
  KnockbackUtils::KnockbackData flat = band;
  flat.width = 0;
  // The same spot that passes as the band centre at width 4, so only the width can turn the
  // answer.
  ahead->transform().SetPosition({0, 0, 4});
  EXPECT_FALSE(KnockbackUtils::IsInShape(flat, *ahead, distance));
}

TEST(KnockbackUtils, BandPushesTurnOutwardsUpToTheEdgeAngle) {
  CombatWorld w;
  eng::Transform* source = &w.harness.scene().CreateGameObject("Source")->transform();
  const KnockbackUtils::KnockbackData band = KnockbackUtils::Linear(
      nullptr, {ETag::EnemyOwned}, {}, source, 10, 10, 4, 4, 6, 0, 30, false);
  // The turn grows with the sideways offset over the half width of 2, up to the edge angle of 30.
  // A side of 1 gives 1 / 2 * 30 = 15 degrees, and -5 lies past the edge and is held at -30.
  struct Case {
    float side;
    float expectedTurn;  // degrees towards +x
  } cases[] = {{0, 0}, {1, 15}, {-1, -15}, {2, 30}, {-5, -30}};
  eng::Transform* target = &w.harness.scene().CreateGameObject("Target")->transform();
  for (const Case& c : cases) {
    target->SetPosition({c.side, 0, 3});
    const glm::vec3 d = KnockbackUtils::GetLinearDirection(*target, band);
    // With x as the first argument the angle is measured from +z, the source's forward, and is
    // positive towards +x.
    EXPECT_NEAR(std::atan2(d.x, d.z) * eng::kRad2Deg, c.expectedTurn, 1e-3f) << c.side;
    EXPECT_NEAR(eng::Magnitude(d), 1, 1e-5f);
  }
  // Radial pushes run straight away from the source, level, and are zero on the source itself.
  target->SetPosition({3, 5, 4});
  const KnockbackUtils::KnockbackData cone =
      KnockbackUtils::Radial(nullptr, {}, {}, source, 10, 10, 4, 360);
  // Height is dropped before normalizing: (3, 4) in the plane has length 5, which gives 0.6 and
  // 0.8 although the target stands 5 up.
  const glm::vec3 radial = KnockbackUtils::GetRadialDirection(*target, cone);
  EXPECT_NEAR(radial.x, 0.6f, 1e-5f);
  EXPECT_FLOAT_EQ(radial.y, 0);
  EXPECT_NEAR(radial.z, 0.8f, 1e-5f);
  // Straight above the source no horizontal direction is left, so the result must be a zero vector
  // and not the outcome of dividing by zero.
  target->SetPosition({0, 3, 0});
  EXPECT_EQ(KnockbackUtils::GetRadialDirection(*target, cone), glm::vec3(0));
}

TEST(KnockbackUtils, EffectRotationRoundsTheHalfAngleTowardsZero) {
  // The yaw is -90 less the whole part of half the angle: 91 / 2 = 45.5 becomes 45 and gives -135,
  // while 360 gives -90 - 180 = -270.
  EXPECT_EQ(KnockbackUtils::EffectShapeRotation(91), glm::vec3(-90, -135, 0));
  EXPECT_EQ(KnockbackUtils::EffectShapeRotation(360), glm::vec3(-90, -270, 0));
  EXPECT_EQ(KnockbackUtils::EffectShapeRotation(0), glm::vec3(-90, -90, 0));

  // Played, the effect's arc opens areaAngle wide around the facer's heading.
  eng::EngineHarness h;
  eng::GameObject* go = h.scene().CreateGameObject("Fx");
  auto* fx = go->AddComponent<eng::ParticleSystem>();
  // A lifetime of 10 keeps all 100 burst particles alive through the 0.1 seconds simulated below,
  // so the count can be exact.
  fx->startLifetime = 10;
  fx->burstOnPlay = 100;
  eng::Transform* facer = &h.scene().CreateGameObject("Facer")->transform();
  facer->SetEulerAngles({0, 90, 0});  // facing +x
  KnockbackUtils::PlayKnockbackEffect(fx, 60, facer);
  EXPECT_FLOAT_EQ(fx->shapeArc, 60);
  fx->Simulate(0.1f);
  ASSERT_EQ(fx->particleCount(), 100);
  // Measured from +x, the facer's heading, an arc of 60 leaves 30 degrees to each side; the extra
  // 0.01 absorbs rounding.
  for (const glm::vec3& p : fx->ParticlePositions())
    EXPECT_LE(std::fabs(std::atan2(p.z, p.x)) * eng::kRad2Deg, 30.01f) << "inside the cone";
}

TEST(KnockbackUtils, TriggersOnlyWithSomeoneWithinMinRangeAndNeedsCandidates) {
  CombatWorld w;
  eng::Transform* source = &w.harness.scene().CreateGameObject("Source")->transform();
  int attempts = 0, applies = 0;
  const auto attempt = [&] { ++attempts; };
  const auto apply = [&] { ++applies; };
  // The trigger range is 3.5 and the reach 10, so the unit placed 5 away is within reach but
  // cannot set the knockback off.
  KnockbackUtils::KnockbackData data =
      KnockbackUtils::Radial(nullptr, {ETag::EnemyOwned}, {}, source, 3.5f, 10, 4, 360);

  EXPECT_FALSE(KnockbackUtils::ApplyKnockback(data, attempt, apply));
  EXPECT_EQ(attempts, 1) << "attempted even with nobody of those tags";
  w.Unit({ETag::EnemyOwned}, {0, 0, 5}, 10);
  EXPECT_FALSE(KnockbackUtils::ApplyKnockback(data, attempt, apply)) << "nobody within 3.5";
  EXPECT_EQ(applies, 0);
  w.Unit({ETag::EnemyOwned}, {3.5f, 0, 0}, 10);
  EXPECT_TRUE(KnockbackUtils::ApplyKnockback(data, attempt, apply)) << "3.5 is within 3.5";
  // Each of the three calls attempted, but only the one with a unit at 3.5 applied.
  EXPECT_EQ(attempts, 3);
  EXPECT_EQ(applies, 1);
  // Both units carry the tag that is now forbidden, so no candidate is left although one still
  // stands within the trigger range.
  data.mayNotHaveTags = {ETag::EnemyOwned};
  EXPECT_FALSE(KnockbackUtils::ApplyKnockback(data, attempt, apply));
}

}  // namespace
}  // namespace vostamar

namespace vostamar {
namespace {

TEST(KnockbackUtils, TheListFormsSkipTheShapeAndTheFallen) {
  CombatWorld w;
  eng::Transform* source = &w.harness.scene().CreateGameObject("Source")->transform();
  Hp* standing = w.Unit({ETag::EnemyOwned}, {0, 0, 20}, 10);
  // Created to be knocked out rather than removed, so after 100 damage against 10 hp it can still
  // be passed in as a target.
  Hp* down = w.Unit({ETag::EnemyOwned}, {0, 0, 2}, 10, /*knockOut=*/true);
  down->TakeDamage(100, nullptr, false, false);
  const KnockbackUtils::KnockbackData circle = KnockbackUtils::FullCircle(source, 5, 3);
  int attempts = 0, applies = 0;
  const auto attempt = [&] { ++attempts; };
  const auto apply = [&] { ++applies; };
  EXPECT_FALSE(KnockbackUtils::ApplyRadialKnockback(circle, {}, attempt, apply, 0, nullptr));
  EXPECT_EQ(attempts, 1);
  EXPECT_EQ(applies, 0) << "an empty list applies nothing";
  TaggedObject* listed[] = {standing->TaggedObj(), down->TaggedObj()};
  // True here does not mean that somebody was thrown: the standing unit has no KnockbackBehavior,
  // as the last check of this test shows.
  EXPECT_TRUE(KnockbackUtils::ApplyRadialKnockback(circle, listed, attempt, apply, 0, nullptr))
      << "no shape test: 20 away of a circle of 5 is still listed";
  EXPECT_EQ(applies, 1);
  EXPECT_FALSE(KnockbackUtils::ApplyKnockbackOneTarget(circle, down->TaggedObj(), attempt, apply,
                                                       0, nullptr))
      << "a fallen target is not thrown";
  EXPECT_EQ(applies, 1);
  // The apply callback runs although the call returns false, so applies rises to 2. For a single
  // target the result tells whether it was thrown, not whether apply was called.
  EXPECT_FALSE(KnockbackUtils::ApplyKnockbackOneTarget(circle, standing->TaggedObj(), attempt,
                                                       apply, 0, nullptr))
      << "standing, but without a KnockbackBehavior";
  EXPECT_EQ(applies, 2);
}

}  // namespace
}  // namespace vostamar

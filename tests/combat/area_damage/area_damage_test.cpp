// Area and timed damage: the hot-oil tower's partial exposure, the one-per-day shield, the drain,
// self-destruction and kill zones.
#include <gtest/gtest.h>

#include "combat/area_damage/barricade_damage.h"
#include "combat/area_damage/hot_oil_tower.h"
#include "combat/area_damage/hp_behaviours.h"
#include "combat/area_damage/kill_on_touch.h"
#include "combat/pathfind_movement.h"
#include "engine/core/time.h"
#include "tests/combat/combat_test_world.h"

namespace vostamar {
namespace {

using testing::CombatWorld;

// The modifier of 50 is spread over ticks of 10, so two ticks take 20 of the 50, the two fifths of
// the name: 100, 90, 80. Leaving the area spares the target the rest.
TEST(HotOil, ATargetThatWalksOutAfterTwoTicksTakesTwoFifths) {
  CombatWorld w;
  Hp* walker = w.Unit({ETag::EnemyOwned}, glm::vec3(1, 0, 0), 100);
  auto* tower = w.harness.scene().CreateGameObject("Oil")->AddComponent<HotOilTower>();
  tower->mustHaveTags = {ETag::EnemyOwned};
  tower->damageModifyers.push_back({{}, 50, 1});
  w.harness.Step();
  // Clearing the cooldown makes the tower fire in the very next step, so the test knows when the
  // first tick falls.
  tower->cooldown = 0;
  w.harness.Step();  // first tick
  EXPECT_FLOAT_EQ(walker->hp, 90);
  w.harness.StepSeconds(0.21f);  // second tick
  // At 20 units the walker is out of reach; the following 2 s would be long enough to show any
  // further tick.
  walker->transform().SetPosition(glm::vec3(20, 0, 0));
  w.harness.StepSeconds(2);
  EXPECT_FLOAT_EQ(walker->hp, 80);
  EXPECT_GT(tower->cooldown, 2) << "the tower waits from the first tick";
}

// Follows one shield through a whole cycle: a drain passes it by, a hit raises it, it runs out, a
// second hit goes through, and dawn makes it available again.
TEST(Shield, TheFirstHitWithFeedbackHealsToFullAndADrainNeitherTriggersNorUsesIt) {
  CombatWorld w;
  Hp* hp = w.Unit({ETag::PlayerOwned, ETag::Building}, glm::vec3(0), 100, true);
  auto* shield = hp->gameObject().AddComponent<ShieldOnFirstDamaged>();
  shield->hpToShield = hp;
  shield->shieldDuration = 1;
  w.harness.Step();
  hp->TakeDamageSelfDrained(30);
  EXPECT_FLOAT_EQ(hp->hp, 70);
  EXPECT_TRUE(shield->shieldAvailable);
  // 500 far exceeds the 70 points left, so only the shield can explain the false result and the
  // return to 100.
  EXPECT_FALSE(hp->TakeDamage(500, nullptr, false, true)) << "the hit that raises it never downs";
  EXPECT_FLOAT_EQ(hp->hp, 100);
  EXPECT_TRUE(hp->invulnerable);
  // Just past the shieldDuration of 1 s, so the invulnerability has ended while the shield stays
  // used up.
  w.harness.StepSeconds(1.1f);
  EXPECT_FALSE(hp->invulnerable);
  EXPECT_FALSE(shield->shieldAvailable);
  EXPECT_TRUE(hp->TakeDamage(500, nullptr, false, true));
  shield->OnDawn_AfterSunrise();
  EXPECT_TRUE(shield->shieldAvailable);
}

TEST(Drain, StepsOfHalfASecondWithoutFeedback) {
  CombatWorld w;
  Hp* hp = w.Unit({ETag::EnemyOwned}, glm::vec3(0), 100);
  auto* drain = hp->gameObject().AddComponent<LoseHealthOverTime>();
  drain->loseHealthPerSecond = 10;
  int feedback = 0;
  // Counts every damage notification; the drain must lower the health without causing one.
  auto c = hp->OnReceiveDamage.Connect([&](bool) { ++feedback; });
  w.harness.StepSeconds(3);
  // At 10 per second a half-second step takes 5. Six steps in 3 s would reach 70, but the sixth
  // comes slightly too late, so the health must be above 70 and at most 75.
  EXPECT_LE(hp->hp, 100 - 25);
  EXPECT_GT(hp->hp, 100 - 30) << "slightly below the rate: the damaging frame adds no time";
  EXPECT_EQ(feedback, 0);
}

TEST(SelfDestruct, GoesDownWithItsCoinsNearATarget) {
  CombatWorld w;
  Hp* bomber = w.Unit({ETag::EnemyOwned}, glm::vec3(0), 10);
  // The reference turns false once the object is destroyed, so it can be tested when the raw Hp
  // pointer may no longer be used.
  eng::Ref<eng::GameObject> body(&bomber->gameObject());
  auto* boom = bomber->gameObject().AddComponent<SelfDestructWhenInRangeOf>();
  boom->selfDestructIfInRangeOf.mustHaveTags = {ETag::Building};
  boom->selfDestructIfInRangeOf.range = 2;
  // A full second with no building around shows that the bomber does not go off by itself.
  w.harness.StepSeconds(1);
  EXPECT_TRUE(body);
  // The building stands 1.5 away, inside the range of 2, and carries the required tag.
  w.Unit({ETag::PlayerOwned, ETag::Building}, glm::vec3(0, 0, 1.5f), 100);
  w.harness.StepSeconds(0.6f);
  EXPECT_FALSE(body);
}

TEST(KillZone, DestroysWhatCarriesItsTag) {
  CombatWorld w;
  Hp* enemy = w.Unit({ETag::EnemyOwned}, glm::vec3(0), 100, false, 0.5f);
  Hp* unit = w.Unit({ETag::PlayerOwned}, glm::vec3(0.2f, 0, 0), 100, true, 0.5f);
  // Taken before the steps because the enemy's Hp pointer must not be used after the zone destroys
  // its object.
  eng::Ref<eng::GameObject> body(&enemy->gameObject());
  eng::GameObject* zone = w.harness.scene().CreateGameObject("Zone");
  zone->AddComponent<eng::BoxCollider>()->isTrigger = true;
  auto* kill = zone->AddComponent<KillOnTouch>();
  // The mask holds the enemy layer alone, so the player's unit, only 0.2 away from the enemy,
  // keeps its 100 points.
  kill->layerMask = eng::LayerMask(1u << testing::kEnemyLayer);
  w.harness.Step(2);
  EXPECT_FALSE(body);
  EXPECT_FLOAT_EQ(unit->hp, 100);
}

}  // namespace
}  // namespace vostamar

namespace vostamar {
namespace {

/// A mover whose slow wears off with time.
class TimedSlowMover : public PathfindMovement {
 public:
  // Seconds of slow left. Slow replaces the value instead of adding to it, and Update counts it
  // down; it may fall below 0, which IsSlowed treats as not slowed.
  float slowedFor = 0;
  void ClearCurrentPath() override {}
  void Slow(float d) override { slowedFor = d; }
  void GetAgroFromObject(TaggedObject*) override {}
  bool IsSlowed() const override { return slowedFor > 0; }
  eng::NavAgent* RVO() const override { return nullptr; }
  void Update() override { slowedFor -= eng::Time::deltaTime(); }
};

TEST(Barricade, HurtsAFastEnemyOnceAndAgainOnlyAfterItsSlowWoreOff) {
  testing::CombatWorld w;
  Hp* runner = w.Unit({ETag::EnemyOwned, ETag::FastMoving}, glm::vec3(0), 1000, false, 0.5f);
  Hp* walker = w.Unit({ETag::EnemyOwned}, glm::vec3(0.3f, 0, 0), 1000, false, 0.5f);
  // Both units get the same mover, so the FastMoving tag is what sets the runner apart from the
  // walker.
  for (Hp* h : {runner, walker})
    h->pathfindMovement = h->gameObject().AddComponent<TimedSlowMover>();
  eng::GameObject* go = w.harness.scene().CreateGameObject("Barricade");
  go->AddComponent<eng::BoxCollider>()->size = glm::vec3(3);
  auto* barricade = go->AddComponent<BarricadeDamage>();
  barricade->lmTakeDamage = eng::LayerMask(1u << testing::kEnemyLayer);
  barricade->damage.push_back({{}, 10, 1});
  w.harness.StepSeconds(2);
  EXPECT_FLOAT_EQ(runner->hp, 990) << "once while slowed";
  EXPECT_FLOAT_EQ(walker->hp, 1000) << "only fast enemies";
  // Brings the total to 3.5 s: the 3 s slow from the first hit has ended, and the second hit has
  // started a new one, so the runner loses 10 once more and no further.
  w.harness.StepSeconds(1.5f);
  EXPECT_FLOAT_EQ(runner->hp, 980) << "again once the 3 s slow wore off";
}

}  // namespace
}  // namespace vostamar

// Auto-attackers: cooldowns and their carry-over, target choice by rule, the tower's volleys,
// day rest, and the random first timers of periodic combat components.
#include "combat/auto_attack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "combat/area_damage/barricade_damage.h"
#include "combat/area_damage/hot_oil_tower.h"
#include "combat/projectiles/block_projectiles.h"
#include "core/day_night_cycle.h"
#include "core/game_start.h"
#include "engine/content/content.h"
#include "engine/content/instantiate.h"
#include "engine/render/line_shape.h"
#include "tests/combat/combat_test_world.h"

namespace vostamar {
namespace {

using testing::CombatWorld;

// Fields not set here keep their defaults, and leaving out the last argument excludes no tags.
TargetPriority Rule(std::vector<ETag> must, float range, std::vector<ETag> mayNot = {}) {
  TargetPriority r;
  r.mustHaveTags = std::move(must);
  r.mayNotHaveTags = std::move(mayNot);
  r.range = range;
  return r;
}

// The fields are filled after the component has been added, so a caller must finish its own
// settings before the first frame. The scene owns the object and the returned pointer is only
// borrowed. Nothing sets a position, so distances in the tests count from the origin.
template <class A = AutoAttack>
A* Attacker(CombatWorld& w, std::vector<TargetPriority> rules, float damage = 1) {
  eng::GameObject* go = w.harness.scene().CreateGameObject("Tower");
  go->AddComponent<TaggedObject>()->tags = {ETag::PlayerOwned, ETag::Tower};
  A* a = go->AddComponent<A>();
  a->targetPriorities = std::move(rules);
  a->weapon = CombatWorld::MakeWeapon(damage);
  return a;
}

TEST(AutoAttackCooldown, ALateFramesOvershootIsCarriedIntoTheNextWait) {
  CombatWorld w;
  // With 1000 health and 1 damage a shot the target outlives the test, so a missing shot cannot be
  // blamed on a dead target.
  w.Unit({ETag::EnemyOwned}, glm::vec3(0, 0, 3), 1000);
  AutoAttack* a = Attacker(w, {Rule({ETag::EnemyOwned}, 5)});
  int shots = 0;
  auto c = a->onAttackTriggered.Connect([&] { ++shots; });
  w.harness.Step();
  EXPECT_EQ(shots, 1) << "ready at once with the cooldown after spawn of -1";
  // The 0.3 s frame takes 0.1 down to -0.2. The shot adds the full wait of 1 to that remainder
  // instead of replacing it, which leaves 0.8.
  a->cooldown = 0.1f;
  // The engine limits how long one frame may be. Without a higher limit the 0.3 s frame could be
  // cut short and the overshoot would shrink.
  w.harness.engine().time().maximumDeltaTime = 1;
  w.harness.engine().RunFrame(0.3f);
  EXPECT_EQ(shots, 2);
  EXPECT_NEAR(a->cooldown, 0.8f, 1e-5);
}

TEST(AutoAttackCooldown, SetCooldownToDelaysTheFirstShotAndRandomisedWaitsStayInBounds) {
  CombatWorld w;
  w.Unit({ETag::EnemyOwned}, glm::vec3(0, 0, 3), 1e9f);
  eng::GameObject* go = w.harness.scene().CreateGameObject("Enemy archer");
  auto* a = go->AddComponent<AutoAttack>();
  a->targetPriorities = {Rule({ETag::EnemyOwned}, 5)};
  a->weapon = CombatWorld::MakeWeapon(1);
  a->cooldownRandomization = 0.2f;
  // This is called before the first frame, so it takes the place of the ready-at-once start that
  // the previous test sees.
  a->SetCooldownTo(3);
  std::vector<float> shotTimes;
  auto c = a->onAttackTriggered.Connect([&] { shotTimes.push_back(eng::Time::time()); });
  const float start = eng::Time::time();
  w.harness.StepSeconds(40);
  // After the first shot at 3 s, 37 s remain. Even at the longest wait of 1.2 s that allows about
  // 30 shots, so 20 is a loose floor that also protects the indexing below.
  ASSERT_GT(shotTimes.size(), 20u);
  EXPECT_NEAR(shotTimes[0] - start, 3, 0.05f);
  for (size_t i = 1; i < shotTimes.size(); ++i) {
    const float wait = shotTimes[i] - shotTimes[i - 1];
    // The wait of 1 varies by up to 0.2 either way. The extra 0.02 allows for shots falling on
    // whole frames.
    EXPECT_GE(wait, 0.8f - 0.02f);
    EXPECT_LE(wait, 1.2f + 0.02f);
  }
}

TEST(AutoAttackCooldown, NothingRunsByDayAndNoTargetRechecksLater) {
  CombatWorld w;
  auto* cycle = w.harness.scene().CreateGameObject("Cycle")->AddComponent<DayNightCycle>();
  AutoAttack* a = Attacker(w, {Rule({ETag::EnemyOwned}, 5)});
  // One frame runs before the day begins, so the start-up work is done and cannot change the
  // cooldown that is compared below.
  w.harness.Step();
  cycle->currentTimestate = DayNightCycle::Timestate::Day;
  const float before = a->cooldown;
  w.harness.Step(10);
  EXPECT_FLOAT_EQ(a->cooldown, before) << "the cooldown rests by day";
  cycle->currentTimestate = DayNightCycle::Timestate::Night;
  // At zero the next frame runs the cooldown out and a search follows. There is no enemy in this
  // world, so the search comes back empty.
  a->cooldown = 0;
  w.harness.Step();
  EXPECT_FALSE(a->onCooldown);
  // The short recheck wait is added to the overshoot as well: the cooldown was minus one frame
  // time, so it ends one frame time below the interval.
  EXPECT_NEAR(a->cooldown, a->recheckTargetInterval - eng::Time::deltaTime(), 1e-4);
}

TEST(AutoAttackTargets, RulesAreTriedInOrderAndEachClassUsesItsQuery) {
  CombatWorld w;
  // The monster at 9 fails the first rule's range of 5. The second rule reaches 10 and fits all
  // three, so the classes must differ: the closest is at 2, the lowest has 50 health and the
  // highest has 300.
  Hp* nearFull = w.Unit({ETag::EnemyOwned}, glm::vec3(0, 0, 2), 100, false, 0, 8, "near");
  Hp* farHurt = w.Unit({ETag::EnemyOwned}, glm::vec3(0, 0, 4), 100, false, 0, 8, "far");
  Hp* monster =
      w.Unit({ETag::EnemyOwned, ETag::Monster}, glm::vec3(0, 0, 9), 300, false, 0, 8, "monster");
  farHurt->hp = 50;
  const std::vector<TargetPriority> rules = {Rule({ETag::Monster}, 5),
                                             Rule({ETag::EnemyOwned}, 10)};
  AutoAttack* closest = Attacker(w, rules);
  auto* lowest = Attacker<AutoAttackLowestHealth>(w, rules);
  auto* highest = Attacker<AutoAttackHighestHealth>(w, rules);
  EXPECT_EQ(closest->FindAutoAttackTarget(), nearFull->TaggedObj())
      << "the monster is beyond the first rule's range";
  EXPECT_EQ(lowest->FindAutoAttackTarget(), farHurt->TaggedObj());
  EXPECT_EQ(highest->FindAutoAttackTarget(), monster->TaggedObj());
  closest->targetPriorities[0].range = 20;
  // The squared range is stored beside the range. The earlier search used 5, so changing only the
  // range could leave 25 in use, and the monster at 9 needs 81. Setting -1 marks the stored square
  // as out of date.
  closest->targetPriorities[0].rangeSqr = -1;
  EXPECT_EQ(closest->FindAutoAttackTarget(), monster->TaggedObj()) << "the first rule wins";
}

// There is one enemy and room for three projectiles. One rule collects it once and gives one shot,
// so spare projectiles are not filled up. Two equal rules collect it twice and give two shots at
// the same enemy.
TEST(AutoAttackTargets, ATowerShootsOncePerCollectedTargetWithoutDeduplication) {
  const struct {
    int rules;
    int expectedShots;
  } cases[] = {{1, 1}, {2, 2}};
  for (auto c : cases) {
    CombatWorld w;
    w.Unit({ETag::EnemyOwned}, glm::vec3(0, 0, 3), 1000);
    std::vector<TargetPriority> rules(static_cast<size_t>(c.rules), Rule({ETag::EnemyOwned}, 5));
    auto* tower = Attacker<AutoAttackTower>(w, rules);
    tower->simultaneousProjectiles = 3;
    // The number of projectiles was changed by hand after the component was added, so the
    // collection array is given the same length here.
    tower->tempCollectionArray.assign(3, nullptr);
    int shots = 0;
    auto k = tower->onAttackTriggered.Connect([&] { ++shots; });
    w.harness.Step();
    EXPECT_EQ(shots, c.expectedShots) << c.rules << " rules";
  }
}

TEST(AutoAttackTargets, AMultiTargetAttackerShootsOnlyTheFirstRuleThatYields) {
  CombatWorld w;
  w.Unit({ETag::EnemyOwned, ETag::Monster}, glm::vec3(0, 0, 2), 100)->hp = 50;
  // These three also fit the second rule, as does the monster. Falling through to that rule, or
  // adding its targets to the first rule's, would therefore give more than one shot.
  for (int i = 0; i < 3; ++i) w.Unit({ETag::EnemyOwned}, glm::vec3(1, 0, 2 + i), 100)->hp = 60;
  auto* multi = Attacker<AutoAttackLowestInRangeMulti>(
      w, {Rule({ETag::Monster}, 10), Rule({ETag::EnemyOwned}, 10)});
  int shots = 0;
  auto k = multi->onAttackTriggered.Connect([&] { ++shots; });
  w.harness.Step();
  EXPECT_EQ(shots, 1);
}

TEST(AutoAttackWarning, AFreshTargetIsMarkedFirstAndLosesTheMarkBeyondTheBreakDistance) {
  CombatWorld w;
  Hp* target = w.Unit({ETag::PlayerOwned, ETag::AUTO_Alive}, glm::vec3(0, 0, 3), 100);
  auto* a = Attacker<AutoAttackWithWarning>(w, {Rule({ETag::PlayerOwned}, 8)});
  a->breakTargetingDistance = 5;
  // No delay after the spawn puts the first volley on the first frame, where the marking is
  // checked.
  a->cooldownAfterSpawn = 0;
  int shots = 0;
  auto k = a->onAttackTriggered.Connect([&] { ++shots; });
  w.harness.Step();
  EXPECT_EQ(shots, 0) << "the first volley only marks";
  EXPECT_EQ(a->targeting.get(), target->TaggedObj());
  // This is just over the one-second wait, so exactly one more volley falls into it.
  w.harness.StepSeconds(1.05f);
  EXPECT_EQ(shots, 1);
  // At 7 the target is still inside the rule's 8 but past the break distance of 5, so only the
  // break distance can remove the mark. It goes on the next frame, without waiting for a volley.
  target->transform().SetPosition(glm::vec3(0, 0, 7));  // in range, beyond the break distance
  w.harness.Step();
  EXPECT_EQ(a->targeting.get(), nullptr);
  w.harness.StepSeconds(1.05f);
  EXPECT_EQ(shots, 1) << "the next volley marks again instead of shooting";
}

TEST(AutoAttackWarning, TheLineFollowsAttackerAndTargetAndGoesWithTheAttacker) {
  CombatWorld w;
  Hp* target = w.Unit({ETag::PlayerOwned, ETag::AUTO_Alive}, glm::vec3(0, 0, 3), 1000);
  AutoAttackWithWarning* a = nullptr;
  eng::LineShape* line = nullptr;
  {
    // The batch holds back activation until the block ends, so the line is already assigned when
    // the attacker wakes up and can detach it.
    eng::ActivationBatch batch(w.harness.engine());
    a = Attacker<AutoAttackWithWarning>(w, {Rule({ETag::PlayerOwned, ETag::AUTO_Alive}, 8)});
    a->cooldownAfterSpawn = 0;
    // The first volley marks the target, and the long wait keeps a second one from coming while
    // the line is checked.
    a->cooldownDuration = 100;
    eng::GameObject* lineObject = w.harness.scene().CreateGameObject("Warning");
    lineObject->transform().SetParent(&a->transform(), false);
    line = lineObject->AddComponent<eng::LineShape>();
    a->line = line;
  }
  w.harness.Step(2);
  ASSERT_TRUE(line->gameObject().activeSelf());
  EXPECT_EQ(line->transform().parent(), nullptr) << "detached into the world";
  a->transform().SetPosition(glm::vec3(1, 0, 0));
  target->transform().SetPosition(glm::vec3(2, 0, 4));
  w.harness.Step();
  // Both ends are read again after the two have moved. The start is lifted by the attack height
  // and the end lies 1 above the ground the target stands on.
  EXPECT_EQ(line->start, glm::vec3(1, a->spawnAttackHeight, 0));
  EXPECT_EQ(line->end, glm::vec3(2, 1, 4));
  // The reference empties itself when the line is destroyed, where the plain pointer would dangle.
  // The line no longer hangs under the attacker, so destroying the attacker's hierarchy alone
  // would not remove it.
  eng::Ref<eng::LineShape> ref(line);
  eng::Destroy(&a->gameObject());
  EXPECT_FALSE(ref) << "removed together with its attacker";
}

TEST(AutoAttackDay, TheTwoTargetAttackerFightsByDayAndTheOthersRest) {
  CombatWorld w;
  auto* cycle = w.harness.scene().CreateGameObject("Cycle")->AddComponent<DayNightCycle>();
  cycle->currentTimestate = DayNightCycle::Timestate::Day;
  // Three enemies are in range, so two shots show the attacker's own limit and not a lack of
  // targets.
  for (int i = 0; i < 3; ++i) w.Unit({ETag::EnemyOwned}, glm::vec3(0, 0, 2 + i), 1000);
  auto* two = Attacker<AutoAttackTwoTargets>(w, {Rule({ETag::EnemyOwned}, 10)});
  AutoAttack* one = Attacker(w, {Rule({ETag::EnemyOwned}, 10)});
  int twoShots = 0, oneShots = 0;
  auto a = two->onAttackTriggered.Connect([&] { ++twoShots; });
  auto b = one->onAttackTriggered.Connect([&] { ++oneShots; });
  w.harness.Step();
  EXPECT_EQ(twoShots, 2);
  EXPECT_EQ(oneShots, 0);
}

TEST(AttackSpeedOverTime, KeepsFiringFasterAndDrainsWhenIdle) {
  CombatWorld w;
  w.Unit({ETag::EnemyOwned}, glm::vec3(0, 0, 2), 1e9f);
  AutoAttack* a = Attacker(w, {Rule({ETag::EnemyOwned}, 10)});
  auto* speed = a->gameObject().AddComponent<IncreaseAttackSpeedOverTime>();
  speed->autoAttack = a;
  // The bonus grows by 1 a second and reaches its cap of 2 after about two seconds. From then on
  // the cooldown runs at 1 + 2 = 3 times its speed.
  speed->increaseSpeed = 1;
  speed->maximumAdditionalCooldownSpeed = 2;
  int shots = 0;
  auto k = a->onAttackTriggered.Connect([&] { ++shots; });
  w.harness.StepSeconds(10);
  EXPECT_FLOAT_EQ(speed->additionalCooldownSpeed, 2) << "capped";
  // The normal rate would give about 10 shots in 10 s. Here the two seconds of build-up give about
  // 4 and the other eight about 24, so more than 20 needs the bonus.
  EXPECT_GT(shots, 20) << "three times the normal rate once at the cap";
  // A disabled attacker no longer fires, which counts as idle. The bonus must stop at exactly 0
  // and not run below it.
  a->SetEnabled(false);
  w.harness.StepSeconds(3);
  EXPECT_FLOAT_EQ(speed->additionalCooldownSpeed, 0);
}

TEST(PeriodicComponents, FirstTimersStartAtARandomPointOfTheirPeriod) {
  CombatWorld w;
  std::vector<float> shields, oil, barricades;
  std::vector<BlockProjectiles*> s;
  std::vector<HotOilTower*> o;
  std::vector<BarricadeDamage*> b;
  for (int i = 0; i < 20; ++i) {
    eng::GameObject* go = w.harness.scene().CreateGameObject("Defence");
    s.push_back(go->AddComponent<BlockProjectiles>());
    // The interval is set before the first frame because the random first timer is drawn from it
    // at start-up.
    s.back()->blockInterval = 4;
    o.push_back(go->AddComponent<HotOilTower>());
    b.push_back(go->AddComponent<BarricadeDamage>());
  }
  w.harness.engine().RunFrame(0);  // starts them without letting time pass
  for (int i = 0; i < 20; ++i) {
    shields.push_back(s[static_cast<size_t>(i)]->cooldown);
    oil.push_back(o[static_cast<size_t>(i)]->cooldown);
    barricades.push_back(b[static_cast<size_t>(i)]->timeSinceLastCollisionCheck);
  }
  for (auto* values : {&shields, &oil, &barricades}) {
    const auto [lo, hi] = std::minmax_element(values->begin(), values->end());
    EXPECT_GE(*lo, 0);
    // Shields draw from their interval of 4 and the other two from a period of 1.
    EXPECT_LE(*hi, values == &shields ? 4.0f : 1.0f);
    // Twenty equal random draws are practically impossible, so equal extremes would mean the
    // timers are not random.
    EXPECT_LT(*lo, *hi) << "copies placed together do not act in step";
  }
}

// The catapult as its template builds it: it throws at a building up to 16 away, never at the
// hero's soldiers beside it, and a building beyond 16 is safe.
TEST(AutoAttackContent, TheCatapultThrowsAtBuildingsWithinSixteenOnly) {
  struct Case {
    float distance;
    bool hit;
  };
  // The two distances lie on either side of 16 with some room, so the result does not hang on an
  // exact edge. Each case gets its own world, so no damage carries over.
  for (const Case& c : {Case{15, true}, Case{17.5f, false}}) {
    SCOPED_TRACE(c.distance);
    CombatWorld w;
    eng::Content& content =
        eng::Content::Install(w.harness.engine(), VOSTAMAR_SOURCE_DIR "/content");
    RegisterAllGameTypes(content.types());
    constexpr int kBuildings = 5;  // "Buildings" in content/layers.json
    Hp* building = w.Unit({ETag::PlayerOwned, ETag::Building}, {0, 0, c.distance}, 500, true, 1,
                          kBuildings, "Wall");
    // The soldier stands 2 away, much nearer than the building. Its full health at the end shows
    // that the choice goes by tags and not by distance.
    Hp* soldier = w.Unit({ETag::PlayerOwned, ETag::PlayerUnit}, {2, 0, 0}, 100, true, 0.5f,
                         10, "Soldier");
    eng::GameObject* catapult = eng::Instantiate(
        content.LoadTemplate("templates/waves/enemies/catapult.json"), {0, 0, 0},
        glm::quat(1, 0, 0, 0));
    ASSERT_NE(catapult, nullptr);
    EXPECT_TRUE(catapult->GetComponent<TaggedObject>()->Contains(ETag::SiegeWeapon));
    EXPECT_TRUE(catapult->GetComponent<TaggedObject>()->Contains(ETag::LargeUnit));
    w.harness.StepSeconds(12);
    EXPECT_EQ(building->hp < 500, c.hit);
    EXPECT_FLOAT_EQ(soldier->hp, 100) << "soldiers are not its targets";
  }
}

}  // namespace
}  // namespace vostamar

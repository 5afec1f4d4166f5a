/*
 * Runs the perk in a small world of managers, a hero and two towers, one at x 5 and one at x 30,
 * and reads its effect from how far the attacks' cooldowns fall. The fixture equips the perk and
 * turns the day cycle's own component off, so a test picks the time of day through RunFor. Both
 * tests begin with a night run that lets the perk find its tower, then measure in a second run.
 */
#include "progression/perks/power_tower_perk.h"

#include <gtest/gtest.h>

#include "combat/auto_attack.h"
#include "core/day_night_cycle.h"
#include "core/perk_system/perk_manager.h"
#include "core/tagged_object.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace vostamar {
namespace {

struct PowerWorld {
  eng::EngineHarness h{0.02f};
  DayNightCycle* cycle = nullptr;
  AutoAttack* nearTower = nullptr;
  AutoAttack* farTower = nullptr;

  PowerWorld() {
    eng::GameObject* managers = h.scene().CreateGameObject("Managers");
    managers->AddComponent<TagManager>();
    PerkManager* perks = managers->AddComponent<PerkManager>();
    auto perk = std::make_shared<EquippablePerk>();
    // The item equipped here is the same object the hero's component gets below.
    PerkManager::SetEquipped(perk, true);
    cycle = managers->AddComponent<DayNightCycle>();
    cycle->SetEnabled(false);  // the test sets the time of day itself
    (void)perks;
    // The batch lives until the constructor ends, so it spans the field assignments that follow
    // the AddComponent calls.
    eng::ActivationBatch batch(h.engine());
    nearTower = Tower("Near Tower", 5);
    farTower = Tower("Far Tower", 30);
    auto* hero = h.scene().CreateGameObject("Hero")->AddComponent<PowerTowerPerk>();
    hero->powerTowerPerk = perk;
    hero->mustHaveTags = {TagManager::ETag::Tower};
  }
  AutoAttack* Tower(const char* name, float x) {
    eng::GameObject* g = h.scene().CreateGameObject(name);
    g->transform().SetPosition({x, 0, 0});
    g->AddComponent<TaggedObject>()->tags = {TagManager::ETag::Tower};
    // The attack sits on a child, as on the towers of the level.
    return h.scene().CreateGameObject("Archer", &g->transform())->AddComponent<AutoAttack>();
  }
  // Both cooldowns go back to 100 first, so what is missing from 100 afterwards is the recharge of
  // this run alone.
  void RunFor(DayNightCycle::Timestate time, float seconds) {
    cycle->currentTimestate = time;
    nearTower->cooldown = farTower->cooldown = 100;
    h.StepSeconds(seconds);
  }
};

TEST(PowerTowerPerk, AtNightTheNearestTowerRechargesThreeTimesAsFast) {
  PowerWorld w;
  w.h.Step();
  w.RunFor(DayNightCycle::Timestate::Night, 0.5f);  // the nearest tower is found
  // This call resets the cooldowns, so the search time above is not measured. In 2 seconds the far
  // tower drops to about 98 and the near one to about 94.
  w.RunFor(DayNightCycle::Timestate::Night, 2);
  const float nearRun = 100 - w.nearTower->cooldown;
  const float farRun = 100 - w.farTower->cooldown;
  EXPECT_NEAR(farRun, 2, 0.05f);
  EXPECT_NEAR(nearRun, 3 * farRun, 0.1f);
}

TEST(PowerTowerPerk, ByDayNothingHappens) {
  PowerWorld w;
  w.h.Step();
  w.RunFor(DayNightCycle::Timestate::Night, 1);  // the tower is found
  // By day even the ordinary recharge stands still, so both towers stay at exactly 100.
  w.RunFor(DayNightCycle::Timestate::Day, 1);
  EXPECT_FLOAT_EQ(w.nearTower->cooldown, 100);
  EXPECT_FLOAT_EQ(w.farTower->cooldown, 100);
}

}  // namespace
}  // namespace vostamar

// Unit buildings: training by level, one respawn per training at night, the bar, the experience
// boosts of a night, what pauses or stops training, authored values that cannot train, and the
// once-only unit upgrade.
#include "combat/unit_respawner_for_buildings.h"

#include <gtest/gtest.h>

#include <cmath>

#include "combat/auto_attack.h"
#include "combat/hp.h"
#include "combat/pathfind_movement_playerunit.h"
#include "core/perk_system/perk_manager.h"
#include "core/tag_manager.h"
#include "core/tagged_object.h"
#include "economy/blacksmith_upgrades.h"
#include "economy/build_slot.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "menus/hud/production_bar.h"

namespace vostamar {
namespace {

// Builds a barracks with its slot, bar and soldiers, and lets the tests knock soldiers out and
// time their return. Dusk allows training; the respawner's own Step then advances it, fills the
// bar and revives one unit per completed training, while dawn stops it. The time comes from the
// slot's level and is changed by upgrades and perks. Equipped perks are static state outside the
// world, so a test that equips one has to take it off again.
struct RespawnWorld {
  eng::EngineHarness harness;
  PerkManager* perks = nullptr;
  eng::GameObject* building = nullptr;
  Hp* buildingHp = nullptr;
  BuildSlot* slot = nullptr;
  ProductionBar* bar = nullptr;
  UnitRespawnerForBuildings* respawner = nullptr;
  std::vector<Hp*> units;

  explicit RespawnWorld(int unitCount, std::vector<float> times = {12, 9, 6},
                        const std::function<void(RespawnWorld&)>& before = {}) {
    harness.scene().CreateGameObject("Registry")->AddComponent<TagManager>();
    perks = harness.scene().CreateGameObject("Perks")->AddComponent<PerkManager>();
    // Open until the constructor ends, so the building and its soldiers are fully wired before
    // they come to life. The registry and the perk manager are made ahead of it because the others
    // rely on them.
    eng::ActivationBatch batch(harness.engine());
    building = harness.scene().CreateGameObject("Barracks");
    building->transform().SetPosition({10, 0, 0});
    building->AddComponent<TaggedObject>()->tags = {ETag::PlayerOwned, ETag::Building};
    buildingHp = building->AddComponent<Hp>();
    // Being knocked out keeps the object, so a test can revive the building later.
    buildingHp->getsKnockedOutInsteadOfDying = true;
    slot = harness.scene().CreateGameObject("Barracks Slot")->AddComponent<BuildSlot>();
    slot->startDeactivated = false;
    bar = building->AddComponent<ProductionBar>();
    respawner = building->AddComponent<UnitRespawnerForBuildings>();
    respawner->hp = eng::Ref<Hp>(buildingHp);
    respawner->taggedObject = eng::Ref<TaggedObject>(building->GetComponent<TaggedObject>());
    respawner->myBuildSlot = eng::Ref<BuildSlot>(slot);
    respawner->productionBar = eng::Ref<ProductionBar>(bar);
    respawner->timeToRespawnAUnitDependingOnLevel = std::move(times);
    for (int i = 0; i < unitCount; ++i) {
      eng::GameObject* go = harness.scene().CreateGameObject("Soldier");
      go->transform().SetParent(&building->transform(), false);
      // Set after the parent and in world space: soldier i stands at (i, 0, 5), not offset by the
      // building at x = 10.
      go->transform().SetPosition({static_cast<float>(i), 0, 5});
      go->AddComponent<TaggedObject>()->tags = {ETag::PlayerOwned, ETag::PlayerUnit};
      Hp* h = go->AddComponent<Hp>();
      h->getsKnockedOutInsteadOfDying = true;
      go->AddComponent<AutoAttack>();
      go->AddComponent<PathfindMovementPlayerunit>();
      units.push_back(h);
      respawner->units.emplace_back(h);
    }
    // The hook runs last but still inside the batch, so what it changes is in place before the
    // respawner starts.
    if (before) before(*this);
  }
  void Start() { harness.Step(); }
  void Down(int i) { units[static_cast<size_t>(i)]->TakeDamage(1e6f, nullptr, false, false); }
  /// Seconds of stepping by 0.25 until unit `i` stands, at most `limit`.
  float SecondsUntilUp(int i, float limit = 60) {
    float t = 0;
    while (units[static_cast<size_t>(i)]->KnockedOut() && t < limit) {
      // Only the respawner is stepped, so the rest of the world stands still. A result equal to
      // the limit means that the unit did not get up in that time.
      respawner->Step(0.25f);
      t += 0.25f;
    }
    return t;
  }
};

TEST(UnitRespawner, TrainingTimeFollowsTheSlotLevelAndTheLastEntryServesBeyondIt) {
  struct Case {
    int level;
    float seconds;
  };
  // Levels 0, 1 and 2 read the three entries in turn; level 7 lies past the end and takes the last
  // one, 6.
  for (const Case c : {Case{0, 12}, Case{1, 9}, Case{2, 6}, Case{7, 6}}) {
    RespawnWorld w(1);
    w.Start();
    w.slot->level = c.level;
    EXPECT_FLOAT_EQ(w.respawner->ResetCooldownTime(), c.seconds) << c.level;
    w.respawner->OnDuskEarly();
    w.Down(0);
    EXPECT_FLOAT_EQ(w.SecondsUntilUp(0), c.seconds) << c.level;
  }
}

TEST(UnitRespawner, TheBlacksmithsRespawnFactorSpeedsTrainingUp) {
  RespawnWorld w(1, {12}, [](RespawnWorld& r) {
    r.harness.scene().CreateGameObject("Blacksmith")->AddComponent<BlacksmithUpgrades>()
        ->unitRespawnSpeedMulti = 3;
  });
  w.Start();
  w.respawner->OnDuskEarly();
  w.Down(0);
  // 12 s of training at three times the speed is 4 s.
  EXPECT_FLOAT_EQ(w.SecondsUntilUp(0), 4);
}

TEST(UnitRespawner, TwoDownComeBackInListOrderOneTrainingApartAtTheBuilding) {
  RespawnWorld w(2);
  w.Start();
  auto* mover = w.units[1]->GetComponent<PathfindMovementPlayerunit>();
  EXPECT_EQ(mover->HomePositionOriginal(), glm::vec3(1, 0, 5));
  w.respawner->OnDuskEarly();
  // Unit 1 falls first, yet unit 0 is revived first: the order is that of the list and not of the
  // falls.
  w.Down(1);
  w.Down(0);
  for (int i = 0; i < 24; ++i) w.respawner->Step(0.25f);  // 6 s
  // 6 s of the 12 s training.
  EXPECT_FLOAT_EQ(w.bar->fillAmount, 0.5f);
  EXPECT_FLOAT_EQ(w.SecondsUntilUp(0), 6);
  EXPECT_TRUE(w.units[1]->KnockedOut()) << "one respawn per training";
  // The second training starts from zero after the first, so it takes the whole 12 s.
  EXPECT_FLOAT_EQ(w.SecondsUntilUp(1), 12);
  EXPECT_EQ(w.units[1]->transform().position(), glm::vec3(10, 0, 0)) << "reappears at the building";
  EXPECT_FLOAT_EQ(w.units[1]->hp, w.units[1]->maxHp) << "at full health";
  w.respawner->Step(0.25f);
  EXPECT_FLOAT_EQ(w.bar->fillAmount, 0) << "nobody down: the bar empties";
}

TEST(UnitRespawner, ExperienceBoostsGrowEachRespawnOfANightUpToThreeAndGoAtDusk) {
  auto gain = std::make_shared<EquippablePerk>();
  RespawnWorld w(1, {1}, [&](RespawnWorld& r) {
    r.perks->experienceGain = gain;
    r.perks->experienceGainPercentage = 1.5f;
  });
  PerkManager::SetEquipped(gain, true);
  w.Start();
  AutoAttack* attack = w.units[0]->GetComponent<AutoAttack>();
  w.respawner->OnDuskEarly();
  // Each respawn multiplies by 1.5 and the result is capped at 3: 1.5, 2.25, then 3.375 held at 3,
  // and it stays there.
  for (const float boost : {1.5f, 2.25f, 3.0f, 3.0f}) {
    w.Down(0);
    w.SecondsUntilUp(0);
    EXPECT_FLOAT_EQ(w.units[0]->maxHp, 100 * boost);
    EXPECT_FLOAT_EQ(w.units[0]->hp, 100 * boost);
    EXPECT_FLOAT_EQ(attack->damageMultiplyer, boost);
  }
  w.respawner->OnDawn_BeforeSunrise();
  EXPECT_FLOAT_EQ(w.units[0]->maxHp, 300) << "boosts last through the day";
  w.respawner->OnDuskEarly();
  // Dusk goes back to the original 100, so boosts do not pile up from one night to the next.
  EXPECT_FLOAT_EQ(w.units[0]->maxHp, 100);
  EXPECT_FLOAT_EQ(attack->damageMultiplyer, 1);
  PerkManager::SetEquipped(gain, false);
}

TEST(UnitRespawner, ByDayWithTheBuildingDownForAnInactiveUnitOrWithTheGodOfDeathNobodyTrains) {
  {
    RespawnWorld w(1);
    w.Start();
    w.Down(0);
    // No dusk has been called yet, so the world is still in its day.
    EXPECT_FLOAT_EQ(w.SecondsUntilUp(0, 30), 30) << "by day";
    w.respawner->OnDuskEarly();
    w.buildingHp->TakeDamage(1e6f, nullptr, false, false);
    EXPECT_FLOAT_EQ(w.SecondsUntilUp(0, 30), 30) << "the building is down";
    EXPECT_FLOAT_EQ(w.bar->fillAmount, 0);
    // With the building up again and the night still on, the inactive unit is the one thing left
    // that can prevent a respawn.
    w.buildingHp->Revive(true, 1);
    w.units[0]->gameObject().SetActive(false);
    for (int i = 0; i < 120; ++i) w.respawner->Step(0.25f);
    EXPECT_TRUE(w.units[0]->KnockedOut()) << "an inactive unit is not counted";
    // -1 is the answer when no unit can be revived.
    EXPECT_EQ(w.respawner->RespawnAKnockedOutUnit(), -1);
  }
  auto death = std::make_shared<EquippablePerk>();
  RespawnWorld w(1, {12}, [&](RespawnWorld& r) { r.perks->godOfDeath = death; });
  PerkManager::SetEquipped(death, true);
  w.Start();
  w.respawner->OnDuskEarly();
  w.Down(0);
  EXPECT_FLOAT_EQ(w.SecondsUntilUp(0, 30), 30) << "the god of death";
  PerkManager::SetEquipped(death, false);
}

TEST(UnitRespawner, TrainingThatCannotBeComputedIsRefusedAtStart) {
  auto elite = std::make_shared<EquippablePerk>();
  struct Case {
    const char* name;
    std::vector<float> times;
    float eliteSpeed;
  };
  // The entry of 0 sits at level 1 while the slot is at level 0, so the whole list is checked at
  // the start and not just the entry in use.
  const Case cases[] = {{"empty list", {}, 1},
                        {"an entry of 0", {12, 0}, 1},
                        {"a negative entry", {-3}, 1},
                        {"a training speed of 0", {12}, 0}};
  for (const Case& c : cases) {
    eng::ScopedLogCapture log;
    RespawnWorld w(1, c.times, [&](RespawnWorld& r) {
      r.respawner->elliteWarriorsPerk = elite;
      r.perks->elliteWarriors_TrainingSpeedMultiplyer = c.eliteSpeed;
    });
    // Equipped before the first step so that the start check includes the perk's speed. For the
    // other cases that speed is 1 and changes nothing.
    PerkManager::SetEquipped(elite, true);
    w.Start();
    EXPECT_TRUE(log.Contains("UnitRespawnerForBuildings")) << c.name;
    w.respawner->OnDuskEarly();
    w.Down(0);
    // 20 s is more than the longest authored time of 12 s, so a unit still down was not merely
    // slow.
    EXPECT_FLOAT_EQ(w.SecondsUntilUp(0, 20), 20) << c.name;
    EXPECT_TRUE(std::isfinite(w.bar->fillAmount)) << c.name;
    PerkManager::SetEquipped(elite, false);
  }
}

TEST(UpgradeUnitsOnEnable, EachUnitIsUpgradedOnceHoweverOftenTheUpgradeIsSwitchedOn) {
  RespawnWorld w(2);
  w.Start();
  w.units[0]->hp = 40;
  eng::GameObject* upgradeObject = w.harness.scene().CreateGameObject("Upgrade");
  // Switched off before the component is added, so the upgrade does not run while its unit list is
  // still empty.
  upgradeObject->SetActive(false);
  auto* upgrade = upgradeObject->AddComponent<UpgradeUnitsOnEnable>();
  upgrade->units = {eng::Ref<Hp>(w.units[0]), eng::Ref<Hp>(w.units[1])};
  upgrade->healthMulti = 1.5f;
  upgrade->attackMulti = 2;
  // Applied on each of the three rounds, the health would reach 100 * 1.5³ = 337.5 and the damage
  // factor 8.
  for (int i = 0; i < 3; ++i) {
    upgradeObject->SetActive(true);
    upgradeObject->SetActive(false);
  }
  for (Hp* u : w.units) {
    EXPECT_FLOAT_EQ(u->maxHp, 150);
    // Scaling the 40 points left to the first unit would give 60, so 150 shows that it is filled
    // up to the new maximum.
    EXPECT_FLOAT_EQ(u->hp, 150) << "healed to full";
    EXPECT_FLOAT_EQ(u->GetComponent<AutoAttack>()->damageMultiplyer, 2);
  }
}

}  // namespace
}  // namespace vostamar

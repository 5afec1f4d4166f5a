// Perks in the demo level, headless, with the authored content: under Elite Towers a tower
// upgraded by day hits harder that night and normally the next; under Power Tower the tower
// nearest the hero recharges three times as fast at night; and every perk and mutator of the
// catalogue has its effect.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include <functional>
#include <map>
#include "combat/auto_attack.h"
#include "combat/hp.h"
#include "core/day_night_cycle.h"
#include "core/game_start.h"
#include "core/perk_system/perk_manager.h"
#include "core/save_load/match_save_load_handler.h"
#include "economy/build_slot.h"
#include "economy/player_movement.h"
#include "engine/content/content.h"
#include "engine/content/instantiate.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/input_system.h"
#include "engine/navigation/navigation_world.h"
#include "engine/services/files.h"
#include "engine/services/localization.h"
#include "progression/perks/apply_hero_unit_perks.h"
#include "progression/perks/elite_towers.h"
#include "progression/perks/interest_perk.h"
#include "progression/perks/last_stand_perk.h"
#include "progression/perks/power_tower_perk.h"
#include "tests/economy/demo_level_build.h"

namespace vostamar {
namespace {

// The demo level with the catalogue's managers and a loadout of display names.
class PerksInTheDemoLevel : public ::testing::Test {
 protected:
  // Enters the demo level afresh (managers included) with the items of these display names.
  void Enter(const std::vector<const char*>& loadout) {
    if (!content) {
      data =
          std::filesystem::temp_directory_path() / ("vostamar_perks_" + std::to_string(::getpid()));
      std::filesystem::remove_all(data);
      eng::Files::SetPersistentDataPath(data.string());
      h.engine().AddModule(std::make_unique<eng::NavigationWorld>(&h.engine()));
      content = &eng::Content::Install(h.engine(), VOSTAMAR_SOURCE_DIR "/content");
      RegisterAllGameTypes(content->types());
      eng::InputSystem::Install(h.engine(), VOSTAMAR_SOURCE_DIR "/content/input");
    } else {
      h.engine().scenes().DestroyEverything();
      h.Step();
    }
    MatchSaveLoadHandler::currentSave.reset();
    MatchSaveLoadHandler::currentMap.clear();
    h.scene();
    ASSERT_NE(eng::Instantiate(content->LoadTemplate("templates/managers/catalogue_managers.json")),
              nullptr);
    ASSERT_NE(PerkManager::instance(), nullptr);
    for (const char* name : loadout) Equip(name);
    ASSERT_NE(h.engine().scenes().LoadScene("DemoLevel"), nullptr);
    h.Step(3);
    for (AutoDayNight* a : eng::FindObjectsOfType<AutoDayNight>()) a->SetEnabled(false);
    EXPECT_EQ(content->TakeErrorCount(), 0);
  }
  void Equip(const char* name) {
    PerkManager* perks = PerkManager::instance();
    auto it = std::find_if(perks->allEquippables.begin(), perks->allEquippables.end(),
                           [&](const auto& e) { return e->displayName == name; });
    ASSERT_NE(it, perks->allEquippables.end()) << name;
    PerkManager::SetEquipped(*it, true);
  }
  void TearDown() override {
    h.engine().scenes().DestroyEverything();
    eng::Localization::SetSource("");  // the content set the terms for the whole process
    std::filesystem::remove_all(data);
  }
  BuildSlot* Slot(const std::string& objectName) {
    for (BuildSlot* s : eng::FindObjectsOfType<BuildSlot>())
      if (s->gameObject().name() == objectName) return s;
    return nullptr;
  }
  // The tower's attacks that are on now.
  static std::vector<AutoAttack*> ActiveAttacks(BuildSlot* slot) {
    std::vector<AutoAttack*> out;
    for (AutoAttack* a : slot->gameObject().GetComponentsInChildren<AutoAttack>(false))
      if (a->enabled()) out.push_back(a);
    return out;
  }
  static eng::GameObject* Marker(BuildSlot* slot) {
    for (eng::Transform* t : slot->transform().children())
      for (eng::Transform* c : t->children())
        if (c->gameObject().name() == "Elite Marker") return &c->gameObject();
    return nullptr;
  }
  // Builds and upgrades a tower by day, then checks its attacks' damage in two nights.
  void UpgradeByDayAndFightTwoNights(bool elite) {
    BuildSlot* tower = Slot("Tower West Approach");
    ASSERT_NE(tower, nullptr);
    ASSERT_EQ(tower->TryToBuildOrUpgradeAndPay(nullptr, false), BuildSlot::UpgradeOutcome::Applied);
    h.Step(2);
    ASSERT_EQ(tower->TryToBuildOrUpgradeAndPay(nullptr, false), BuildSlot::UpgradeOutcome::Applied);
    h.Step(2);
    eng::GameObject* marker = Marker(tower);
    ASSERT_NE(marker, nullptr);
    const float factor = elite ? 1.5f : 1;
    DayNightCycle::instance->SwitchToNight();
    h.Step(2);
    ASSERT_FALSE(ActiveAttacks(tower).empty());
    for (AutoAttack* a : ActiveAttacks(tower)) EXPECT_FLOAT_EQ(a->damageMultiplyer, factor);
    EXPECT_EQ(marker->activeSelf(), elite);
    Dawn();
    EXPECT_FALSE(marker->activeSelf());
    DayNightCycle::instance->SwitchToNight();
    h.Step(2);
    for (AutoAttack* a : ActiveAttacks(tower))
      EXPECT_FLOAT_EQ(a->damageMultiplyer, 1) << "next night";
  }
  void Dawn() {
    DayNightCycle::instance->SwithToDay();
    h.StepSeconds(6);
  }

  eng::EngineHarness h{1.0f / 30.0f};
  eng::Content* content = nullptr;
  std::filesystem::path data;
};

TEST_F(PerksInTheDemoLevel, UnderEliteTowersATowerUpgradedByDayHitsHarderThatNightOnly) {
  Enter({"Elite Towers"});
  UpgradeByDayAndFightTwoNights(true);
}

TEST_F(PerksInTheDemoLevel, WithoutEliteTowersTheUpgradedTowerStaysNormal) {
  Enter({});
  UpgradeByDayAndFightTwoNights(false);
}

TEST_F(PerksInTheDemoLevel, UnderPowerTowerTheTowerNearestTheHeroRechargesThriceAsFastAtNight) {
  Enter({"Power Tower"});
  BuildSlot* nearSlot = Slot("Tower West Approach");
  BuildSlot* farSlot = Slot("Tower East Approach");
  ASSERT_TRUE(nearSlot && farSlot);
  nearSlot->TryToBuildOrUpgradeAndPay(nullptr, false);
  farSlot->TryToBuildOrUpgradeAndPay(nullptr, false);
  h.Step(2);
  PlayerMovement* hero = eng::FindObjectsOfType<PlayerMovement>().at(0);
  hero->TeleportTo(nearSlot->transform().position() + glm::vec3(2, 0, 2));
  DayNightCycle::instance->SwitchToNight();
  h.StepSeconds(0.5f);  // the nearest tower is found
  AutoAttack* nearAttack = ActiveAttacks(nearSlot).at(0);
  AutoAttack* farAttack = ActiveAttacks(farSlot).at(0);
  nearAttack->cooldown = farAttack->cooldown = 100;
  h.StepSeconds(2);
  EXPECT_NEAR(100 - farAttack->cooldown, 2, 0.1f);
  EXPECT_NEAR(100 - nearAttack->cooldown, 6, 0.3f);
}

// A level probe: a value read from the demo level after the common setup (barracks built, the
// castle's keep raised, a tower built and upgraded), with and without the item.
struct LevelProbe {
  std::function<float()> read;
  float with, without;
};

// Every perk and mutator of the catalogue has a row: the effects authored in content are probed
// in the demo level (grouped so that no two effects of a group read the same value); the items
// whose effect a gameplay reader applies are probed through the named item that reader tests,
// so an item left unassigned in the catalogue fails here. Four level loads (about 3 s): the
// probes read the authored content, which a smaller world would not have.
TEST_F(PerksInTheDemoLevel, EveryPerkAndMutatorOfTheCatalogueHasItsEffect) {
  auto hero = [] { return eng::FindObjectsOfType<PlayerMovement>().at(0); };
  auto unitAttack = [](const char* unit) -> AutoAttack* {
    for (AutoAttack* a : eng::FindObjectsOfType<AutoAttack>())
      if (a->gameObject().name() == unit) return a;
    return nullptr;
  };
  const std::map<std::string, LevelProbe> levelProbes = {
      {"Interest",
       {[] {
          return InterestPerk::instance ? float(InterestPerk::instance->InterestAmount(10)) : 0;
        },
        4, 0}},
      {"Power Tower",
       {[&] {
          auto* p = hero()->gameObject().GetComponentInChildren<PowerTowerPerk>();
          return p ? p->attackSpeedBonus : 0;
        },
        2, 0}},
      {"Elite Towers",
       {[&] {
          auto* e = Slot("Tower West Approach")->gameObject().GetComponentInChildren<EliteTowers>();
          return e && e->eliteMode ? 1.0f : 0.0f;
        },
        1, 0}},
      {"Last Stand",
       {[] {
          auto all = eng::FindObjectsOfType<LastStandPerk>();
          return all.empty() ? 0 : all[0]->threshhold;
        },
        0.3f, 0}},
      {"Outpost",
       {[] {
          float built = 0;
          for (BuildSlot* s : eng::FindObjectsOfType<BuildSlot>())
            if (s->gameObject().name().rfind("Outpost Tower", 0) == 0 && s->Level() > 0) ++built;
          return built;
        },
        2, 0}},
      {"Stronger Heros",
       {[] {
          return eng::FindObjectsOfType<ApplyHeroUnitPerks>().at(0)->GetComponent<Hp>()->maxHp;
        },
        210, 150}},
      {"Archery Skills",
       {[&] { return unitAttack("Archer")->projectileSpeedMultiplyer; }, 1.8f, 1}},
      {"Commander Mode", {[&] { return unitAttack("Soldier")->damageMultiplyer; }, 1.5f, 1}},
      {"Warrior Mode", {[&] { return unitAttack("Soldier")->damageMultiplyer; }, 0.5f, 1}},
      {"Pacifist Pact", {[&] { return hero()->GetComponent<Hp>()->maxHp; }, 400, 200}},
  };
  using Named = bool (PerkManager::*)() const;
  const std::map<std::string, Named> namedItems = {
      {"Royal Mint", &PerkManager::RoyalMintActive},
      {"Rat God", &PerkManager::RatGodActive},
      {"Glass Canon", &PerkManager::GlassCanonActive},
      {"Healing Spirits", &PerkManager::HealingSpiritsActive},
      {"Ice Magic", &PerkManager::IceMagicActive},
      {"Ranged Resistance", &PerkManager::RangedResistenceActive},
      {"Melee Resistance", &PerkManager::MeleeResistenceActive},
      {"Treasure Hunter", &PerkManager::TreasureHunterActive},
      {"Cheese God", &PerkManager::CheeseGodActive},
      {"God Of Death", &PerkManager::GodOfDeathActive},
      {"Destruction God", &PerkManager::DestructionGodActive},
      {"Taunt The Phoenix God", &PerkManager::TauntThePhoenixGodActive},
      {"Health Potions", &PerkManager::HealthPotionsActive},
      {"Anti Air Telescope", &PerkManager::AntiAirTelescope},
      {"Melee Damage", &PerkManager::MeleeDamageActive},
      {"Ranged Damage", &PerkManager::RangedDamageActive},
      {"Pray To War Gods", &PerkManager::PrayToWarGodsActive},
      {"Spell Scroll", &PerkManager::SpellScrollActive},
      {"Light Materials", &PerkManager::LightMaterialsEquipped},
      {"Loan", &PerkManager::LoanEquipped},
      {"Risk Taker", &PerkManager::RiskTakerEquipped},
      {"Elite God", &PerkManager::EliteGodEquipped},
      {"Growth God", &PerkManager::GrowthGodEquipped},
      {"Range God", &PerkManager::RangeGodEquipped},
      {"God Of Chaos", &PerkManager::GodOfChaosEquipped},
      {"Experience Gain", &PerkManager::ExperienceGainEquipped},
      {"Healing Gold", &PerkManager::HealingGoldEquipped},
      {"Royal Protection", &PerkManager::RoyalProtectionEquipped},
      {"God Of Afterlife", &PerkManager::GodOfAfterlifeEquipped},
      {"God Of Choice", &PerkManager::GodOfChoiceEquipped},
  };
  // The taunts are read through their item fields (no named test of their own).
  const std::map<std::string, std::shared_ptr<Equippable> PerkManager::*> tauntFields = {
      {"Taunt The Tiger", &PerkManager::tigerGodPerk},
      {"Taunt The Turtle", &PerkManager::turtleGodPerk},
      {"Taunt The Falcon", &PerkManager::falconGodPerk},
  };

  // Groups of level-probed items that touch different values.
  // The match without any item comes last: the matches before it left the templates unpatched.
  const std::vector<std::vector<const char*>> groups = {
      {"Interest", "Power Tower", "Elite Towers", "Last Stand", "Outpost", "Stronger Heros",
       "Archery Skills", "Commander Mode"},
      {"Warrior Mode"},
      {"Pacifist Pact"},
      {},
  };
  std::map<std::string, float> without, with;
  for (const auto& group : groups) {
    SCOPED_TRACE(group.empty() ? "nothing equipped" : group[0]);
    Enter(group);
    ASSERT_GE(testing::BuildEverySlotOf("Barracks"), 1);
    BuildSlot* castle = Slot("Castle Slot");
    ASSERT_NE(castle, nullptr);
    castle->TryToBuildOrUpgradeAndPay(nullptr, false);  // the stronger keep brings the captain
    BuildSlot* tower = Slot("Tower West Approach");
    tower->TryToBuildOrUpgradeAndPay(nullptr, false);
    h.Step(2);
    tower->TryToBuildOrUpgradeAndPay(nullptr, false);
    h.Step(10);
    for (const auto& [name, probe] : levelProbes) {
      const bool equipped = std::find_if(group.begin(), group.end(),
                                         [&](const char* n) { return name == n; }) != group.end();
      if (group.empty()) without[name] = probe.read();
      if (equipped) with[name] = probe.read();
    }
  }

  PerkManager* perks = PerkManager::instance();
  int rows = 0;
  for (const PerkManager::ItemRef& item : perks->allEquippables) {
    const bool perkOrMutator = dynamic_cast<EquippablePerk*>(item.get()) != nullptr ||
                               dynamic_cast<EquippableMutation*>(item.get()) != nullptr;
    if (!perkOrMutator) continue;
    const std::string& name = item->displayName;
    SCOPED_TRACE(name);
    ++rows;
    if (auto it = levelProbes.find(name); it != levelProbes.end()) {
      ASSERT_TRUE(with.count(name) && without.count(name));
      EXPECT_NEAR(with[name], it->second.with, 1e-3f);
      EXPECT_NEAR(without[name], it->second.without, 1e-3f);
    } else if (auto n = namedItems.find(name); n != namedItems.end()) {
      PerkManager::ClearAllEquipped();
      EXPECT_FALSE((perks->*(n->second))());
      PerkManager::SetEquipped(item, true);
      EXPECT_TRUE((perks->*(n->second))()) << "the reader's named item is this catalogue item";
    } else if (auto t = tauntFields.find(name); t != tauntFields.end()) {
      EXPECT_EQ((perks->*(t->second)).get(), item.get()) << "the readers' item field";
    } else {
      ADD_FAILURE() << "no row: the item has no effect the table knows of";
    }
  }
  EXPECT_GT(rows, 0);
}

}  // namespace
}  // namespace vostamar

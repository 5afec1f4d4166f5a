// Perks in the demo level, headless, with the authored content: under Elite Towers a tower
// upgraded by day hits harder that night and normally the next; under Power Tower the tower
// nearest the hero recharges three times as fast at night.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "combat/auto_attack.h"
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

namespace vostamar {
namespace {

// The demo level with the catalogue's managers and a loadout of display names.
class PerksInTheDemoLevel : public ::testing::Test {
 protected:
  void Enter(std::initializer_list<const char*> loadout) {
    data =
        std::filesystem::temp_directory_path() / ("vostamar_perks_" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    eng::Files::SetPersistentDataPath(data.string());
    MatchSaveLoadHandler::currentSave.reset();
    MatchSaveLoadHandler::currentMap.clear();
    h.engine().AddModule(std::make_unique<eng::NavigationWorld>(&h.engine()));
    content = &eng::Content::Install(h.engine(), VOSTAMAR_SOURCE_DIR "/content");
    RegisterAllGameTypes(content->types());
    eng::InputSystem::Install(h.engine(), VOSTAMAR_SOURCE_DIR "/content/input");
    h.scene();
    ASSERT_NE(eng::Instantiate(content->LoadTemplate("templates/managers/catalogue_managers.json")),
              nullptr);
    PerkManager* perks = PerkManager::instance();
    ASSERT_NE(perks, nullptr);
    for (const char* name : loadout) {
      auto it = std::find_if(perks->allEquippables.begin(), perks->allEquippables.end(),
                             [&](const auto& e) { return e->displayName == name; });
      ASSERT_NE(it, perks->allEquippables.end()) << name;
      PerkManager::SetEquipped(*it, true);
    }
    ASSERT_NE(h.engine().scenes().LoadScene("DemoLevel"), nullptr);
    h.Step(3);
    for (AutoDayNight* a : eng::FindObjectsOfType<AutoDayNight>()) a->SetEnabled(false);
    EXPECT_EQ(content->TakeErrorCount(), 0);
  }
  void TearDown() override {
    h.engine().scenes().DestroyEverything();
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

}  // namespace
}  // namespace vostamar

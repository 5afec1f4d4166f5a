// The demo level played through its castle and blacksmith: a scripted hero raises the castle,
// takes Might at its next step, builds the blacksmith that the castle's second level shows and
// researches ranged damage; two dawns later the archer towers' arrows hit 1.2 times as hard, and
// the royal forge appears once the blacksmith stands at level 2.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "combat/auto_attack.h"
#include "combat/hp.h"
#include "combat/weapon.h"
#include "core/day_night_cycle.h"
#include "core/game_start.h"
#include "core/local_gamestate.h"
#include "core/save_load/match_save_load_handler.h"
#include "core/tagged_object.h"
#include "economy/blacksmith_upgrades.h"
#include "economy/build_slot.h"
#include "economy/building_interactor.h"
#include "economy/choice_manager.h"
#include "economy/player_interaction.h"
#include "economy/player_movement.h"
#include "economy/player_upgrade_manager.h"
#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "engine/navigation/navigation_world.h"
#include "engine/services/files.h"
#include "tests/economy/demo_level_build.h"
#include "tests/fixtures/game_scene_test.h"

namespace vostamar {
namespace {

constexpr float kStep = 1.0f / 30.0f;

class DemoLevelResearch : public test::GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    MatchSaveLoadHandler::currentSave.reset();
    MatchSaveLoadHandler::currentMap.clear();
    MatchSaveLoadHandler::OverwriteCurrentSave = false;
  }

  static BuildSlot* Slot(const std::string& name) {
    for (BuildSlot* s : eng::FindObjectsOfType<BuildSlot>(true))
      if (s->gameObject().name() == name) return s;
    return nullptr;
  }
  static bool Day() {
    const DayNightCycle* c = DayNightCycle::instance.get();
    return c && c->currentTimestate == DayNightCycle::Timestate::Day;
  }
  /// Teleports the hero onto the slot's interactor and holds "Interact" until the step is taken,
  /// picking `branch` when a choice opens.
  bool Buy(const std::string& name, int branch = 0) {
    BuildSlot* slot = Slot(name);
    if (!slot || !slot->gameObject().activeInHierarchy() || !slot->CanBeUpgraded() || !Day())
      return false;
    BuildingInteractor* site = slot->interactor.get();
    PlayerMovement::instance->TeleportTo(site->transform().position());
    h_.Step(3);
    if (PlayerInteraction::instance->FocussedInteractor() != site) return false;
    const int level = slot->Level();
    for (int i = 0; i < 150 && slot->Level() == level && !site->IsWaitingForChoice(); ++i) {
      input_->scripted().HoldAction("Interact", true);
      h_.Step();
    }
    input_->scripted().HoldAction("Interact", false);
    h_.Step();
    if (site->IsWaitingForChoice()) {
      const auto& branches = slot->Upgrades()[static_cast<size_t>(level)].upgradeBranches;
      ChoiceManager::instance->Pick(
          const_cast<Choice*>(&branches[static_cast<size_t>(branch)].choiceDetails));
      h_.Step(3);
    }
    return slot->Level() == level + 1;
  }
  /// Plays on until the next sunrise has fully dawned.
  void NextMorning() {
    while (Day() && LocalGamestate::InMatch()) h_.Step();
    while (!(Day() && DayNightCycle::instance->AfterSunrise()) && LocalGamestate::InMatch())
      h_.Step();
    h_.Step();
  }
  /// What one arrow of the west approach tower takes off a fresh enemy.
  float ArrowDamage() {
    BuildSlot* tower = Slot("Tower West Approach");
    AutoAttackTower* attack = tower->GetComponentInChildren<AutoAttackTower>();
    EXPECT_NE(attack, nullptr);
    if (!attack || !attack->weapon) return 0;
    eng::GameObject* dummy = h_.scene().CreateGameObject("Dummy");
    dummy->AddComponent<TaggedObject>()->tags = {TagManager::ETag::EnemyOwned};
    Hp* hp = dummy->AddComponent<Hp>();
    hp->maxHp = 1000;
    h_.Step();
    attack->weapon->DealDamage(hp, 1, nullptr, false);
    const float dealt = 1000 - hp->hp;
    eng::Destroy(dummy);
    return dealt;
  }
};

TEST_F(DemoLevelResearch, ARangedResearchMakesTheArcherTowersArrowsHitHarderTwoDawnsLater) {
  ASSERT_NE(h_.engine().scenes().LoadScene("DemoLevel"), nullptr);
  EXPECT_EQ(content_->TakeErrorCount(), 0);
  h_.Step(5);
  ASSERT_NE(PlayerInteraction::instance, nullptr);
  ASSERT_TRUE(Buy("Tower West Approach"));
  ASSERT_TRUE(Buy("Tower East Approach"));
  testing::BuildEverySlotOf("Tower");  // the nights need the defence
  PlayerInteraction::instance->AddCoin(30);
  const float before = ArrowDamage();
  ASSERT_GT(before, 0);

  EXPECT_FALSE(Slot("Blacksmith")->gameObject().activeInHierarchy()) << "shown at castle level 2";
  ASSERT_TRUE(Buy("Castle Slot"));
  ASSERT_TRUE(Buy("Castle Slot", 0));  // Might
  EXPECT_FLOAT_EQ(PlayerUpgradeManager::instance->playerDamageMultiplyer, 1.5f);
  ASSERT_TRUE(Buy("Blacksmith"));
  ASSERT_TRUE(Buy("Blacksmith", 1));  // ranged damage
  EXPECT_FALSE(Buy("Blacksmith", 0)) << "busy while it researches";

  NextMorning();
  EXPECT_FLOAT_EQ(ArrowDamage(), before) << "one dawn is not enough";
  NextMorning();
  EXPECT_FLOAT_EQ(BlacksmithUpgrades::instance->rangedDamage, 1.2f);
  EXPECT_NEAR(ArrowDamage(), before * 1.2f, 1e-3f);
  EXPECT_TRUE(Slot("Royal Forge")->gameObject().activeInHierarchy())
      << "shown at blacksmith level 2";
  EXPECT_EQ(content_->TakeErrorCount(), 0);
}

}  // namespace
}  // namespace vostamar

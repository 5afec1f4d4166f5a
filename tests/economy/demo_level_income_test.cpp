// The demo level's economic buildings played through: a scripted hero buys the temple's
// blessing, the mill with its plough and its fields, the harbour, both mines and the trading
// post; the incomes each dawn leaves for the next follow the table, and a run resumed from the
// second morning's save file pays what the unbroken run pays. The buildings are made
// invulnerable each night, so no knock-out changes the figures.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "combat/hp.h"
#include "core/day_night_cycle.h"
#include "core/game_start.h"
#include "core/local_gamestate.h"
#include "core/save_load/match_save_load_handler.h"
#include "economy/build_slot.h"
#include "economy/building_interactor.h"
#include "economy/choice_manager.h"
#include "economy/fishing_harbour.h"
#include "economy/player_interaction.h"
#include "economy/player_movement.h"
#include "economy/temple_upgrade.h"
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
using Incomes = std::map<std::string, int>;
const std::vector<std::string> kEarners = {"Mine West", "Mine East", "Harbour", "Trading Post",
                                           "Mill", "Field West", "Field South"};

class DemoLevelIncome : public test::GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    ResetSave();
  }
  void TearDown() override {
    GameSceneTest::TearDown();
    ResetSave();
  }
  static void ResetSave() {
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
  /// Plays on until the next morning has fully dawned and been saved; the buildings cannot be
  /// hurt during the night.
  void NextMorning() {
    while (Day() && LocalGamestate::InMatch()) h_.Step();
    const ETag buildings[] = {ETag::Building};
    Hp::SetAllUnitsWithTagInvulnerable(buildings, {}, true);
    while (!(Day() && DayNightCycle::instance->AfterSunrise()) && LocalGamestate::InMatch())
      h_.Step();
    h_.Step(8);  // the harbour's boat, then the save four frames after sunrise
  }
  static Incomes Read() {
    Incomes out;
    for (const std::string& n : kEarners) out[n] = Slot(n)->GoldIncome();
    return out;
  }
  static int BoatsShown() {
    const FishingHarbour* harbour = Slot("Harbour")->GetComponent<FishingHarbour>();
    int n = 0;
    for (eng::Transform* c : harbour->activeChildOnIncomeIncrease->children())
      n += c->gameObject().activeSelf() ? 1 : 0;
    return n;
  }
};

TEST_F(DemoLevelIncome, EachKindPaysItsTableAndAResumedRunPaysTheSame) {
  ASSERT_NE(h_.engine().scenes().LoadScene("DemoLevel"), nullptr);
  EXPECT_EQ(content_->TakeErrorCount(), 0);
  h_.Step(5);
  ASSERT_NE(PlayerInteraction::instance, nullptr);
  testing::BuildEverySlotOf("Tower");
  PlayerInteraction::instance->AddCoin(150);

  EXPECT_FALSE(Slot("Temple")->gameObject().activeInHierarchy()) << "shown at castle level 2";
  ASSERT_TRUE(Buy("Castle Slot"));
  ASSERT_TRUE(Buy("Temple"));
  ASSERT_TRUE(Buy("Temple", 0));  // the blessing
  EXPECT_FALSE(Buy("Temple", 0)) << "busy until the blessing has ended";
  ASSERT_TRUE(Buy("Mill", 0));    // the plough
  ASSERT_TRUE(Buy("Mill"));
  ASSERT_TRUE(Buy("Field West"));
  ASSERT_TRUE(Buy("Field South"));
  ASSERT_TRUE(Buy("Harbour"));
  ASSERT_TRUE(Buy("Mine West"));
  ASSERT_TRUE(Buy("Mine East"));
  ASSERT_TRUE(Buy("Trading Post"));
  EXPECT_EQ(BoatsShown(), 0);

  // What each morning leaves for the next dawn.
  const std::vector<Incomes> table = {
      {{"Mine West", 3}, {"Mine East", 3}, {"Harbour", 2}, {"Trading Post", 2}, {"Mill", 3},
       {"Field West", 1}, {"Field South", 1}},
      {{"Mine West", 2}, {"Mine East", 2}, {"Harbour", 3}, {"Trading Post", 3}, {"Mill", 3},
       {"Field West", 1}, {"Field South", 1}},
      {{"Mine West", 1}, {"Mine East", 1}, {"Harbour", 4}, {"Trading Post", 4}, {"Mill", 3},
       {"Field West", 1}, {"Field South", 1}},
      {{"Mine West", 1}, {"Mine East", 1}, {"Harbour", 5}, {"Trading Post", 5}, {"Mill", 3},
       {"Field West", 1}, {"Field South", 1}},
  };
  const std::filesystem::path file = MatchSaveLoadHandler::ResolvedSavePath();
  const std::filesystem::path second = data_ / "second_morning.json";
  for (size_t morning = 0; morning < table.size(); ++morning) {
    SCOPED_TRACE(morning + 1);
    NextMorning();
    ASSERT_TRUE(LocalGamestate::InMatch());
    EXPECT_EQ(Read(), table[morning]);
    EXPECT_EQ(BoatsShown(), static_cast<int>(morning + 1));
    if (morning == 0) {
      EXPECT_TRUE(Buy("Temple", 0)) << "free again after the night";
    }
    if (morning == 1) std::filesystem::copy_file(file, second);
  }

  // Resumed from the second morning's file, as after a restart of the game.
  h_.engine().scenes().DestroyEverything();
  h_.Step();
  ResetSave();
  std::filesystem::copy_file(second, file, std::filesystem::copy_options::overwrite_existing);
  ASSERT_NE(h_.engine().scenes().LoadScene("DemoLevel"), nullptr);
  h_.Step(10);
  EXPECT_EQ(Read(), table[1]) << "the figures of the second morning";
  EXPECT_EQ(BoatsShown(), 2);
  for (size_t morning = 2; morning < table.size(); ++morning) {
    SCOPED_TRACE(morning + 1);
    NextMorning();
    EXPECT_EQ(Read(), table[morning]);
  }
  EXPECT_EQ(content_->TakeErrorCount(), 0);
}

}  // namespace
}  // namespace vostamar

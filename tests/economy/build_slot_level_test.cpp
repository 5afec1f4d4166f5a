// The demo level played through its build slots: a scripted hero pays for towers and houses by
// holding "Interact", takes a tower upgrade with a choice, and wins; a run resumed from the
// match save has the same buildings.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <ostream>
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
#include "economy/player_interaction.h"
#include "economy/player_movement.h"
#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "engine/navigation/navigation_world.h"
#include "engine/render/mesh_filter.h"
#include "engine/services/files.h"
#include "tests/fixtures/game_scene_test.h"
#include "waves/enemy_spawner.h"

namespace vostamar {
namespace {

constexpr float kStep = 1.0f / 30.0f;

struct Built {
  int level;
  std::vector<int> branches;
  int income;
  int price;
  bool shown;
  std::string mesh;
  bool operator==(const Built&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Built& b) {
  o << "level " << b.level << " income " << b.income << " price " << b.price
    << (b.shown ? " shown" : " hidden") << " mesh " << b.mesh << " branches";
  for (int i : b.branches) o << ' ' << i;
  return o;
}

class DemoLevelBuilding : public test::GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    MatchSaveLoadHandler::currentSave.reset();  // no save of an earlier test's match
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
  std::map<std::string, Built> Buildings() const {
    std::map<std::string, Built> out;
    for (BuildSlot* s : eng::FindObjectsOfType<BuildSlot>(true)) {
      const eng::MeshFilter* mesh = s->mainMesh.get();
      out[s->gameObject().name()] = {s->level, s->appliedUpgrades, s->GoldIncome(),
                                     s->NextUpgradeOrBuildCost(),
                                     s->gameObject().activeInHierarchy(),
                                     mesh ? mesh->mesh : std::string()};
    }
    return out;
  }

  /// Walks (teleports) the hero onto the slot's interactor, holds "Interact" until the step is
  /// taken (picking `branch` if a choice opens) and lets go. False when it was not taken.
  bool Buy(const std::string& name, int branch = 0) {
    BuildSlot* slot = Slot(name);
    if (!slot || !slot->gameObject().activeInHierarchy() || !slot->CanBeUpgraded()) return false;
    PlayerInteraction* hero = PlayerInteraction::instance.get();
    if (!hero || hero->Balance() < slot->NextUpgradeOrBuildCost() || !Day()) return false;
    BuildingInteractor* site = slot->interactor.get();
    PlayerMovement::instance->TeleportTo(site->transform().position());
    h_.Step(3);
    if (hero->FocussedInteractor() != site) return false;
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
      ++choicesMade_;
    }
    return slot->Level() == level + 1;
  }

  /// Plays on until the next morning's coins have landed (or the match ends).
  void NextMorning() {
    while (Day() && LocalGamestate::InMatch()) h_.Step();
    while (!Day() && LocalGamestate::InMatch()) h_.Step();
    PlayerInteraction* hero = PlayerInteraction::instance.get();
    for (int i = 0; i < 300 && hero && hero->TrueBalance() != hero->Balance(); ++i) h_.Step();
  }

  void StartLevel() {
    ASSERT_NE(h_.engine().scenes().LoadScene("DemoLevel"), nullptr);
    EXPECT_EQ(content_->TakeErrorCount(), 0);
    h_.Step(5);
    ASSERT_NE(PlayerInteraction::instance, nullptr);
    EXPECT_EQ(PlayerInteraction::instance->Balance(), 10);
    EXPECT_EQ(Slot("Castle Slot")->Level(), 1) << "pre-built";
    // Day one: the start gold pays for two towers.
    EXPECT_TRUE(Buy("Tower West Approach"));
    EXPECT_TRUE(Buy("Tower East Approach"));
    EXPECT_EQ(PlayerInteraction::instance->Balance(), 0);
  }

  /// Each morning, what the gold allows, in this order (the west tower's upgrade picks the
  /// cannon).
  void BuyWhatTheGoldAllows(int day) {
    static const std::vector<std::pair<std::string, int>> wishes = {
        {"Tower South Gate", 0},    {"House West", 0},          {"House East", 0},
        {"Tower West Approach", 1}, {"Tower East Approach", 0}, {"Castle Slot", 0},
        {"Tower South Gate", 0},    {"House West", 0},          {"House East", 0}};
    for (const auto& [name, branch] : wishes)
      if (Buy(name, branch))
        std::printf("day %d: %s to level %d\n", day, name.c_str(), Slot(name)->Level());
  }

  int choicesMade_ = 0;
};

// Every slot of the level, shown or waiting: each step has a price and a branch, a step with a
// choice names each branch apart, what a branch switches exists, and the slot has its built and
// blueprint looks with meshes, the main mesh its branches swap, and its interactor.
TEST_F(DemoLevelBuilding, EverySlotsTreeIsComplete) {
  ASSERT_NE(h_.engine().scenes().LoadScene("DemoLevel"), nullptr);
  EXPECT_EQ(content_->TakeErrorCount(), 0);
  h_.Step(2);
  const std::vector<BuildSlot*> slots = eng::FindObjectsOfType<BuildSlot>(true);
  ASSERT_GE(slots.size(), 10u);
  auto meshes = [](const eng::GameObject* root) {
    std::vector<eng::MeshFilter*> found;
    if (root) BuildSlot::CollectMeshFilters(*root, true, found);
    int n = 0;
    for (eng::MeshFilter* f : found) n += f->sharedMesh() || !f->mesh.empty();
    return n;
  };
  for (BuildSlot* slot : slots) {
    const std::string name = slot->gameObject().name();
    ASSERT_FALSE(slot->OwnUpgrades().empty()) << name;
    for (size_t step = 0; step < slot->OwnUpgrades().size(); ++step) {
      const BuildSlot::Upgrade& u = slot->OwnUpgrades()[step];
      // Only a first step that the level takes by itself (the castle, the shrines) is free.
      if (step > 0 || slot->State() == BuildSlot::BuildingState::Blueprint) {
        EXPECT_GT(u.cost, 0) << name << " step " << step;
      }
      ASSERT_FALSE(u.upgradeBranches.empty()) << name << " step " << step;
      std::set<std::string> names;
      for (const BuildSlot::UpgradeBranch& b : u.upgradeBranches) {
        EXPECT_FALSE(b.choiceDetails.name.empty()) << name << " step " << step;
        EXPECT_TRUE(names.insert(b.choiceDetails.name).second)
            << name << " step " << step << ": two branches named " << b.choiceDetails.name;
        for (const auto& o : b.objectsToActivate) EXPECT_TRUE(o.get()) << name << " step " << step;
        for (const auto& o : b.objectsToDisable) EXPECT_TRUE(o.get()) << name << " step " << step;
        if (!b.replacementMesh.empty()) {
          EXPECT_NE(eng::MeshFilter::Builtin(b.replacementMesh), nullptr) << b.replacementMesh;
        }
      }
    }
    // The built look, or for a slot standing from the start the building it keeps (the castle).
    const eng::GameObject* built = slot->buildingParent.get();
    if (!built && slot->HpParent()) built = &slot->HpParent()->gameObject();
    EXPECT_GT(meshes(built), 0) << name << ": a built look";
    if (slot->State() == BuildSlot::BuildingState::Blueprint) {
      EXPECT_GT(meshes(slot->bluepringParent.get()), 0) << name << ": a blueprint look";
    }
    bool swapsMesh = false;
    for (const BuildSlot::Upgrade& u : slot->OwnUpgrades())
      for (const BuildSlot::UpgradeBranch& b : u.upgradeBranches)
        swapsMesh = swapsMesh || !b.replacementMesh.empty();
    if (swapsMesh) {
      EXPECT_TRUE(slot->mainMesh.get()) << name << ": a main mesh for its branches to swap";
    }
    EXPECT_TRUE(slot->interactor.get()) << name;
  }
}

TEST_F(DemoLevelBuilding, AScriptedHeroBuildsUpgradesWithAChoiceAndWins) {
  eng::ScopedLogCapture log;
  StartLevel();
  int day = 1;
  while (LocalGamestate::InMatch()) {
    NextMorning();
    if (!LocalGamestate::InMatch()) break;
    ++day;
    BuyWhatTheGoldAllows(day);
  }
  ASSERT_NE(LocalGamestate::instance, nullptr);
  EXPECT_EQ(LocalGamestate::instance->currentState, LocalGamestate::State::AfterMatchVictory);
  EXPECT_EQ(day, 5);
  EXPECT_GE(Slot("House West")->Level(), 1);
  EXPECT_GE(Slot("House East")->Level(), 1);
  EXPECT_GE(Slot("Tower West Approach")->Level(), 2);
  EXPECT_GE(choicesMade_, 1);
  EXPECT_EQ(content_->TakeErrorCount(), 0);
}

TEST_F(DemoLevelBuilding, AResumedRunHasTheSameBuildingsWithoutUpgradeEvents) {
  eng::ScopedLogCapture log;
  StartLevel();
  for (int day = 2; day <= 4; ++day) {
    NextMorning();
    BuyWhatTheGoldAllows(day);
  }
  ASSERT_TRUE(LocalGamestate::InMatch());
  NextMorning();  // saved four frames after this sunrise
  const auto saved = Buildings();
  ASSERT_GE(saved.at("House West").level, 1);
  ASSERT_GE(saved.at("Tower South Gate").level, 1);

  // Resumed from the file, as after a restart of the game.
  h_.engine().scenes().DestroyEverything();
  h_.Step();
  MatchSaveLoadHandler::currentSave.reset();
  MatchSaveLoadHandler::currentMap.clear();
  MatchSaveLoadHandler::OverwriteCurrentSave = false;
  ASSERT_NE(h_.engine().scenes().LoadScene("DemoLevel"), nullptr);
  int events = 0;
  std::vector<eng::Connection> listening;
  for (BuildSlot* s : eng::FindObjectsOfType<BuildSlot>(true)) {
    listening.push_back(s->OnUpgrade.Connect([&] { ++events; }));
    listening.push_back(s->OnParentUpgrade.Connect([&] { ++events; }));
  }
  h_.Step(10);
  EXPECT_EQ(Buildings(), saved);
  EXPECT_EQ(events, 0);
  // Everything loaded before the level switched it on ran its after-load steps once it was.
  EXPECT_FALSE(log.Contains("Coroutine couldn't be started", eng::LogLevel::Error));
  EXPECT_EQ(content_->TakeErrorCount(), 0);
}

}  // namespace
}  // namespace vostamar

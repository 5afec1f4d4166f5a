// Pre-built slots and the authoring checks of build slots: a castle pre-built at start without
// upgrade events, a reload that skips what was taken, faulty slots named at load, and every
// scene of the game free of such faults.
#include "economy/auto_upgrade_building_on_start.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "core/game_start.h"
#include "economy/build_slot.h"
#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/services/files.h"

namespace vostamar {
namespace {

// Tests build slots that start already upgraded, and the checks on how slots are authored. Step
// makes an upgrade whose branches all share one income change, so a test can describe a slot in a
// line. Slots are set up inside an ActivationBatch and wake with all their values in place. The
// last test loads the game's own scenes and looks for the same kind of error that the faulty slots
// provoke.
BuildSlot::Upgrade Step(int branches, int income) {
  BuildSlot::Upgrade u;
  u.upgradeBranches.resize(static_cast<size_t>(branches));
  for (auto& b : u.upgradeBranches) b.goldIncomeChange = income;
  return u;
}

TEST(AutoUpgradeBuildingOnStart, PreBuildsOneStepAFrameWithoutEvents) {
  // Level 0 is a new game; level 2 is a reload in which both steps were taken earlier, each with
  // branch 0.
  for (int savedLevel : {0, 2}) {
    SCOPED_TRACE(savedLevel);
    eng::EngineHarness h;
    BuildSlot* slot = nullptr;
    {
      eng::ActivationBatch batch(h.engine());
      eng::GameObject* go = h.scene().CreateGameObject("Castle");
      slot = go->AddComponent<BuildSlot>();
      // The incomes 1, 2 and 4 give a different sum for each set of steps taken. The third step
      // has no entry in upgradePaths, so the level must stop at 2.
      slot->upgrades = {Step(1, 1), Step(2, 2), Step(3, 4)};
      slot->level = savedLevel;
      slot->appliedUpgrades.assign(static_cast<size_t>(savedLevel), 0);
      go->AddComponent<AutoUpgradeBuildingOnStart>()->upgradePaths = {0, 1};
    }
    int events = 0;
    auto c = slot->OnUpgrade.Connect([&] { ++events; });
    // At one step a frame, two upgrades leave frames to spare, in which a wrong third one would
    // show.
    h.Step(4);
    EXPECT_TRUE(slot->gameObject().activeSelf());
    EXPECT_EQ(slot->level, 2);
    // The new game follows the path {0, 1}. The reload keeps its saved {0, 0}, so the path does
    // not override a choice already made.
    EXPECT_EQ(slot->appliedUpgrades, (std::vector<int>{0, savedLevel ? 0 : 1}));
    // A new game earns 1 from the first step and 2 from the second. On the reload the component
    // takes no step, so it adds no income.
    EXPECT_EQ(slot->GoldIncome(), savedLevel ? 0 : 3) << "a reload re-applies its own branches";
    EXPECT_EQ(events, 0);
  }
}

TEST(BuildSlotAuthoring, FaultySlotsAreNamedAtLoad) {
  eng::EngineHarness h;
  eng::ScopedLogCapture log;
  {
    eng::ActivationBatch batch(h.engine());
    auto* owner = h.scene().CreateGameObject("Owner")->AddComponent<BuildSlot>();
    // Steps are counted from 0 in the messages, so the empty second step is reported as step 1.
    owner->upgrades = {Step(1, 0), Step(0, 0)};
    eng::GameObject* flag = h.scene().CreateGameObject("Flag");
    // A new object is active, but one that a branch is to activate has to be authored inactive.
    owner->upgrades[0].upgradeBranches[0].objectsToActivate = {flag};
    auto* part = h.scene().CreateGameObject("Part")->AddComponent<BuildSlot>();
    part->upgrades = {Step(1, 0)};
    part->activatorBuilding = owner;
    // With this set, the part is upgraded along with its owner, so its one step does not match the
    // owner's two.
    part->activatorUpgradesThis = true;
  }
  h.Step();
  EXPECT_TRUE(log.Contains("BuildSlot 'Owner': step 1 has no branch", eng::LogLevel::Error));
  EXPECT_TRUE(log.Contains("BuildSlot 'Owner': branch object 'Flag' of step 0 is authored active",
                           eng::LogLevel::Error));
  EXPECT_TRUE(log.Contains("BuildSlot 'Part': a sub-part with 1 steps under an owner with 2",
                           eng::LogLevel::Error));
}

TEST(BuildSlotAuthoring, EverySceneIsFreeOfSlotFaults) {
  // Saved data goes to a temporary folder, and the process id in its name keeps test runs at the
  // same time apart.
  const auto data = std::filesystem::temp_directory_path() /
                    ("vostamar_slot_scan_" + std::to_string(::getpid()));
  eng::Files::SetPersistentDataPath(data.string());
  for (const auto& entry :
       std::filesystem::directory_iterator(VOSTAMAR_SOURCE_DIR "/content/scenes")) {
    const std::string name = entry.path().stem().string();
    if (entry.path().extension() != ".json" || name == "build") continue;
    SCOPED_TRACE(name);
    eng::EngineHarness h;
    eng::Content& content = eng::Content::Install(h.engine(), VOSTAMAR_SOURCE_DIR "/content");
    RegisterAllGameTypes(content.types());
    eng::ScopedLogCapture log;
    h.engine().scenes().LoadScene(name);
    h.Step(2);
    // Only errors that begin with one of the two prefixes count; other messages are ignored.
    // ADD_FAILURE does not end the test, so one run reports the faults of all scenes and still
    // reaches the removal of the folder.
    for (const auto& e : log.entries)
      if (e.level == eng::LogLevel::Error &&
          (e.message.rfind("BuildSlot '", 0) == 0 ||
           e.message.rfind("AutoUpgradeBuildingOnStart", 0) == 0))
        ADD_FAILURE() << e.message;
    h.engine().scenes().DestroyEverything();
  }
  std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace vostamar

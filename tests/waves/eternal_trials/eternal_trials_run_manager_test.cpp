#include "waves/eternal_trials/eternal_trials_run_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/perk_system/perk_manager.h"
#include "core/save_load/save_services.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/services/preferences.h"

namespace vostamar {
namespace {
namespace fs = std::filesystem;

class RunManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir =
        fs::temp_directory_path() /
        ("et_run_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    SetPersistentDataPath(dir);
    eng::Preferences::Open((dir / "preferences.json").string());
    EternalTrialsRunManager::ResetForTesting();
  }
  void TearDown() override {
    EternalTrialsRunManager::ResetForTesting();
    eng::Preferences::Close();
    SetPersistentDataPath({});
    fs::remove_all(dir);
  }
  fs::path RunFile() const { return dir / EternalTrialsRunManager::SavePath(); }
  fs::path dir;
};

TEST_F(RunManagerTest, FreshRunStartsOnTheFirstMapWithTheFreshSeed) {
  EternalTrialsRun& run = EternalTrialsRunManager::CurrentRun();
  EXPECT_EQ(run.currentMap, "Nordfels");
  EXPECT_EQ(run.currentStageSeed, EternalTrialsRunManager::FreshRunSeed());
  EXPECT_NE(EternalTrialsRunManager::FreshRunSeed(), 0);
  EXPECT_EQ(eng::Preferences::GetInt(EternalTrialsRunManager::kFreshRunSeedKey),
            EternalTrialsRunManager::FreshRunSeed());
  EXPECT_FALSE(EternalTrialsRunManager::HasOngoingRun());
}

TEST_F(RunManagerTest, VictoryMovesOnAndTheFileRoundTrips) {
  eng::EngineHarness h;
  auto perk = std::make_shared<EquippablePerk>();
  perk->displayName = "Royal Mint";
  auto bow = std::make_shared<EquippableWeapon>();
  bow->displayName = "Bow";
  {
    eng::ActivationBatch batch(h.engine());
    auto* pm = h.scene().CreateGameObject("Perks")->AddComponent<PerkManager>();
    pm->allEquippables = {bow, perk};
  }
  EternalTrialsRun& run = EternalTrialsRunManager::CurrentRun();
  run.acquiredPerks = {perk};
  run.currentWeapon = bow;
  run.currentMap = "Totend";
  run.inNight = true;
  EternalTrialsRunManager::OnVictory();
  EternalTrialsRunManager::AddScore(1500);
  EXPECT_EQ(run.stage, 1);
  EXPECT_EQ(run.currentMap, "Nordfels");  // wraps
  EXPECT_FALSE(run.inNight);
  EXPECT_EQ(run.OverallScore(), 2500);
  ASSERT_TRUE(fs::exists(RunFile()));

  EternalTrialsRunManager::ResetForTesting();
  EternalTrialsRun& loaded = EternalTrialsRunManager::CurrentRun();
  EXPECT_EQ(loaded.stage, 1);
  EXPECT_EQ(loaded.score, 1500);
  EXPECT_EQ(loaded.currentWeapon, bow);
  ASSERT_EQ(loaded.acquiredPerks.size(), 1u);
  EXPECT_EQ(loaded.acquiredPerks[0], perk);
  EXPECT_TRUE(EternalTrialsRunManager::HasOngoingRun());
  // The run's loadout replaces the equipped one; a switched-off perk stays off.
  auto other = std::make_shared<EquippablePerk>();
  PerkManager::SetEquipped(other, true);
  EternalTrialsRunManager::LoadNextMap();
  EXPECT_FALSE(PerkManager::IsEquipped(other));
  EXPECT_TRUE(PerkManager::IsEquipped(perk));
  EXPECT_TRUE(PerkManager::IsEquipped(bow));
  loaded.disabledPerks = {perk};
  EternalTrialsRunManager::LoadNextMap();
  EXPECT_FALSE(PerkManager::IsEquipped(perk));
  EternalTrialsRunManager::OnDefeat();
  EXPECT_FALSE(EternalTrialsRunManager::HasOngoingRun());
}

TEST_F(RunManagerTest, BrokenRunFileGivesAFreshRun) {
  std::ofstream(RunFile()) << "{ \"stage\": ";
  eng::ScopedLogCapture log;
  EternalTrialsRun& run = EternalTrialsRunManager::CurrentRun();
  EXPECT_TRUE(log.Contains("There has been an error while trying to load the Eternal Trials Run.",
                           eng::LogLevel::Error));
  EXPECT_EQ(run.stage, 0);
}

TEST_F(RunManagerTest, MembersAreWrittenInDeclaredOrder) {
  std::string json = EternalTrialsRunManager::ToJson(EternalTrialsRun("Frostsee", 7, 2, false));
  EXPECT_EQ(
      json.rfind("{\"currentStageSeed\":7,\"currentMap\":\"Frostsee\",\"stage\":2,\"score\":0,", 0),
      0u)
      << json;
  EXPECT_NE(json.find("\"currentWeaponNameForSaving\":\"\"}"), std::string::npos) << json;
}

}  // namespace
}  // namespace vostamar

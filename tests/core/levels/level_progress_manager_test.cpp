/*
 * Checks how level records are created and looked up by scene name, and how level infos combine
 * with those records into crown totals. CatalogueWorld supplies the managers, and its callback
 * fills in the level infos a test needs. Whether a scene exists is answered from a source the test
 * plugs into the engine, and a positive answer is cached for the process. Tests that plug in a
 * source therefore clear the cache before and after, and detach the source before it goes out of
 * scope.
 */
#include "core/levels/level_progress_manager.h"

#include <gtest/gtest.h>

#include "core/local_gamestate.h"
#include "engine/core/scene.h"
#include "tests/core/perk_system/perk_test_world.h"

namespace vostamar {
namespace {

using testing::CatalogueWorld;
using testing::MakeLevel;
using Contribution = LevelInfo::ProgressionContribution;

/// The build's scene list.
class ListedScenes : public eng::SceneSource {
 public:
  explicit ListedScenes(std::vector<std::string> names) : names_(std::move(names)) {}
  // Matches case exactly, so the case-insensitive result in the SceneExists test comes from
  // LevelProgressManager and not from this source.
  bool Exists(const std::string& n) const override { return BuildIndexOf(n) >= 0; }
  int BuildIndexOf(const std::string& n) const override {
    for (size_t i = 0; i < names_.size(); ++i)
      if (names_[i] == n) return static_cast<int>(i);
    return -1;
  }
  // An index outside the list gives an empty name, which makes -1 from BuildIndexOf harmless here.
  std::string NameAtBuildIndex(int i) const override {
    return i >= 0 && i < static_cast<int>(names_.size()) ? names_[static_cast<size_t>(i)] : "";
  }
  // Reports success without adding objects, since these tests only ask about names.
  bool Populate(eng::Scene&, const std::string&) override { return true; }

 private:
  std::vector<std::string> names_;
};

TEST(LevelRecords, NoRecordForMenusAndTheLevelSelect) {
  CatalogueWorld w;
  for (const char* name : {"_StartMenu", "_LevelSelect", "_UI", "_"})
    EXPECT_EQ(w.levels->GetLevelDataForScene(name), nullptr) << name;
  // The refused names must not leave empty entries behind in the map.
  EXPECT_EQ(w.levels->sceneNameToLevelData.size(), 0u);
}

TEST(LevelRecords, FirstRequestCreatesARecordInInsertionOrder) {
  CatalogueWorld w(
      [](PerkManager&, LevelProgressManager& l) { l.levelInfos = {MakeLevel("Nordfels")}; });
  auto totend = w.levels->GetLevelDataForScene("Totend");
  ASSERT_NE(totend, nullptr);
  totend->highscore = 5;
  // Names that are not levels ("Eternal Trials" at the end of a run) get records too.
  w.levels->GetLevelDataForScene("Eternal Trials");
  w.levels->GetLevelDataForScene("Nordfels");
  // A repeated request returns the same shared record, so the highscore set through the first
  // pointer shows up in the map below.
  EXPECT_EQ(w.levels->GetLevelDataForScene("Totend"), totend);
  EXPECT_EQ(w.levels->sceneNameToLevelData.keys(),
            (std::vector<std::string>{"Totend", "Eternal Trials", "Nordfels"}));
  EXPECT_EQ(w.levels->sceneNameToLevelData.values()[0]->highscore, 5);
  // Having a record does not make a name a level: infos come only from levelInfos.
  EXPECT_EQ(w.levels->GetLevelInfoFromSceneName("Eternal Trials"), nullptr);
}

TEST(LevelRecords, ActiveSceneAndLoadedLevelLookups) {
  CatalogueWorld w([](PerkManager&, LevelProgressManager& l) {
    l.levelInfos = {MakeLevel("Wildbach"), MakeLevel("Moorweg")};
    // Set on Moorweg only, so the result depends on which scene is active.
    l.levelInfos[1]->allBuildingChoicesUnlocked = true;
  });
  auto& scenes = w.harness.engine().scenes();
  eng::Scene& moor = scenes.CreateScene("Moorweg");
  scenes.SetActiveScene(&moor);
  EXPECT_EQ(w.levels->GetLevelDataForActiveScene(), w.levels->GetLevelDataForScene("Moorweg"));
  ASSERT_NE(w.levels->GetLevelInfoFromCurrentSceneName(), nullptr);
  EXPECT_EQ(w.levels->GetLevelInfoFromCurrentSceneName()->sceneName, "Moorweg");
  EXPECT_TRUE(w.levels->AreAllBuildOptionsUnlockedInThisLevel());
  scenes.UnloadScene(moor);
  // With the scene gone the flag no longer applies, which leaves the game mode as the only thing
  // that can unlock the options below.
  EXPECT_FALSE(w.levels->AreAllBuildOptionsUnlockedInThisLevel());
  LocalGamestate::selectedGameMode = LocalGamestate::GameMode::EternalTrial;
  EXPECT_TRUE(w.levels->AreAllBuildOptionsUnlockedInThisLevel());
  // The mode is static and would carry over into later tests.
  LocalGamestate::selectedGameMode = LocalGamestate::GameMode::Classic;
}

TEST(LevelCatalogue, SceneExistsIgnoresCaseAndIsCached) {
  CatalogueWorld w;
  LevelProgressManager::ClearSceneExistsCache();
  EXPECT_FALSE(LevelProgressManager::SceneExists("Frostsee"));  // no scene list yet: not cached
  ListedScenes build({"_StartMenu", "frostSEE"});
  w.harness.engine().scenes().SetSource(&build);
  EXPECT_TRUE(LevelProgressManager::SceneExists("Frostsee"));
  EXPECT_FALSE(LevelProgressManager::SceneExists("Frost"));
  // Lists nothing, so a true answer after the switch can only come from the cache.
  ListedScenes empty({});
  w.harness.engine().scenes().SetSource(&empty);
  EXPECT_TRUE(LevelProgressManager::SceneExists("Frostsee"));  // cached for the process
  w.harness.engine().scenes().SetSource(nullptr);
  LevelProgressManager::ClearSceneExistsCache();
}

TEST(LevelCatalogue, CrownsCountOnlyCampaignLevelsInTheBuild) {
  CatalogueWorld none;
  // Without any level infos both totals are -1, which keeps "no data" apart from a real total of
  // 0.
  EXPECT_EQ(none.levels->CrownsAvailabe(), -1);
  EXPECT_EQ(none.levels->CrownsAchieved(), -1);
}

TEST(LevelCatalogue, CrownTotals) {
  CatalogueWorld w([](PerkManager&, LevelProgressManager& l) {
    // Available crowns are 3 + 2 = 5. The 4 of the stars level and the 5 of the level missing from
    // the build are left out, and the null entry must be skipped.
    l.levelInfos = {MakeLevel("Nordfels", 3), MakeLevel("Durststein", 2),
                    MakeLevel("Nordfels MM1", 4, Contribution::Stars), MakeLevel("NotBuilt", 5),
                    nullptr};
  });
  LevelProgressManager::ClearSceneExistsCache();
  ListedScenes build({"Nordfels", "Durststein", "Nordfels MM1"});
  w.harness.engine().scenes().SetSource(&build);
  EXPECT_EQ(w.levels->CrownsAvailabe(), 5);
  EXPECT_EQ(w.levels->CrownsAchieved(), 0);
  w.levels->GetLevelDataForScene("Nordfels")->beatenBest = true;      // 3 x BeatTheLevel
  w.levels->GetLevelDataForScene("Nordfels MM1")->beatenBest = true;  // stars do not count
  w.levels->GetLevelDataForScene("NotBuilt")->beatenBest = true;      // not in the build
  // Only Nordfels adds its 3; Durststein is in the build but unbeaten, so it adds 0.
  EXPECT_EQ(w.levels->CrownsAchieved(), 3);
  EXPECT_EQ(w.levels->levelInfos[0]->QuestsComplete(), 3);
  EXPECT_TRUE(w.levels->levelInfos[0]->Beaten());
  w.harness.engine().scenes().SetSource(nullptr);
  LevelProgressManager::ClearSceneExistsCache();
}

TEST(LevelInfoText, KeysOfNameSubtitleAndDescription) {
  LevelInfo info;
  info.sceneName = "Uferwind";
  info.displayName = "Uferwind Name";
  // The name key is built from displayName, whereas the subtitle and description keys use
  // sceneName.
  EXPECT_EQ(info.LocalizedDisplayName(), "Map Name/Uferwind Name");
  EXPECT_EQ(info.displaySubtitle(), "");
  EXPECT_EQ(info.displayModeDescription(), "");
  info.useSubtitle = info.useModeDescription = true;
  EXPECT_EQ(info.displaySubtitle(), "Map/Uferwind");
  EXPECT_EQ(info.displayModeDescription(), "Map Description/Uferwind");
  EXPECT_FALSE(info.HasFixedLoadout());
  EXPECT_EQ(info.LevelData(), nullptr);  // no manager
  // A missing record counts as not beaten.
  EXPECT_FALSE(info.Beaten());
}

}  // namespace
}  // namespace vostamar

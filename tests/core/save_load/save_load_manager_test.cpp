// The profile save: its exact text, malformed files, backups and the cloud rule.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <fstream>
#include <sstream>

#include "core/levels/level_progress_manager.h"
#include "core/perk_system/equippable.h"
#include "core/perk_system/perk_manager.h"
#include "core/save_load/cloud_save_manager.h"
#include "core/save_load/game_progress_resetter.h"
#include "core/save_load/match_save_load_handler.h"
#include "core/save_load/safe_file_writer.h"
#include "core/save_load/save_load_manager.h"
#include "core/save_load/save_services.h"
#include "platform/debug/debug_controller.h"
#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/cloud_save.h"

namespace vostamar {
namespace {
namespace fs = std::filesystem;

// Binary mode keeps the line ends as they are, for comparing exact bytes. A file that cannot be
// opened gives an empty string.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Builds the managers on one object in a test scene, with a save folder and a file-backed cloud of
// their own. Nothing is loaded in SetUp; a test calls LoadGame itself or steps the harness.
class ProfileSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir =
        fs::temp_directory_path() /
        ("profile_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // The folder is named after the test, so what an aborted earlier run left there has to go
    // first.
    fs::remove_all(dir);
    fs::create_directories(dir / "save");
    SetPersistentDataPath(dir / "save");
    // The cloud file lies beside the save folder, not inside it, so listing or resetting the saves
    // does not touch it.
    eng::CloudSave::SetInstance(
        std::make_unique<eng::LocalCloudSave>((dir / "cloud" / "cloud.json").string()));
    CloudSaveManager::DeclareVariables();
    eng::GameObject* go = h.scene().CreateGameObject("managers");
    perks = go->AddComponent<PerkManager>();
    levels = go->AddComponent<LevelProgressManager>();
    cloud = go->AddComponent<CloudSaveManager>();
    manager = go->AddComponent<SaveLoadManager>();
    // The two managers call each other, so the links are set by hand in both directions.
    manager->cloudSaveManager = cloud;
    cloud->saveLoadManager = manager;
    sword = std::make_shared<EquippableWeapon>();
    sword->SetName("Sword");
    sword->displayName = "Sword";
    // Loadouts are saved as names, and loading looks each name up in this list. A name that is not
    // here comes back as null.
    manager->allEquippablesID = {sword};
  }
  void TearDown() override {
    // The instance is global, so it is dropped before the next test and before its folder is
    // deleted.
    eng::CloudSave::SetInstance(nullptr);
    fs::remove_all(dir);
  }
  fs::path savePath() const { return dir / "save" / "VostaSave.sav"; }

  // Sets the state that SaveGame must write as kFixtureText; a value changed here has to be
  // changed there too.
  void FillFixture() {
    perks->level = 4;
    perks->xp = 250;
    levels->SetEternalTrialsHighscore(1200);
    levels->tipsShown = {"tip_build", "tip_night"};
    auto won = levels->GetLevelDataForScene("Nordfels");
    won->beatenBest = true;
    won->highscoreBest = 830;
    won->questsCompleteWhenLastVisitingMap = 2;
    won->dayToDayNetworthBest = {10, 25};
    won->dayToDayScoreBest = {0, 40, -5};
    won->levelHasBeenBeatenWith = {{sword}};
    levels->GetLevelDataForScene("Durststein");  // nothing earned: not written
  }

  // The raw pointers below refer to components in this harness's scene and are valid only as long
  // as it lives.
  eng::EngineHarness h;
  fs::path dir;
  PerkManager* perks = nullptr;
  LevelProgressManager* levels = nullptr;
  CloudSaveManager* cloud = nullptr;
  SaveLoadManager* manager = nullptr;
  std::shared_ptr<EquippableWeapon> sword;
};

// An entry is a title line, its values and an empty line; a list puts its count first. The entries
// after a Level title belong to that level. The number after End Of Profile is how many lines
// stand before that title, here 44, so adding or removing a line above changes it.
const char* kFixtureText =
    "Save File Version\n1\n\n"
    "Perk Level\n4\n\n"
    "Perk XP\n250\n\n"
    "Eternal Trials Score V3\n1200\n\n"
    "Tips Shown\n2\ntip_build\ntip_night\n\n"
    "Level\nNordfels\n\n"
    "QuestsCompleteWhenLastOnMap\n2\n\n"
    "Beaten\n1\n\n"
    "HighscoreV2\n830\n\n"
    "NetworthV2 / Day\n2\n10\n25\n\n"
    "ScoreV2 / Day\n3\n0\n40\n-5\n\n"
    "Beaten With\n1\nSword\n\n"
    "End Of Profile\n44\n\n";

TEST_F(ProfileSaveTest, ExactTextAndRoundTrip) {
  FillFixture();
  manager->SaveGame();
  EXPECT_EQ(ReadFile(savePath()), kFixtureText);

  // The state is spoiled first, so the values checked below must have come from the file.
  perks->level = 1;
  levels->SceneNameToLevelData().Clear();
  manager->LoadGame(false);
  EXPECT_TRUE(manager->IsLoaded);
  EXPECT_EQ(perks->level, 4);
  auto back = levels->SceneNameToLevelData().Find("Nordfels");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->dayToDayScoreBest, (std::vector<int>{0, 40, -5}));
  ASSERT_EQ(back->levelHasBeenBeatenWith.size(), 1u);
  // Compares pointers: loading must give back the very object from allEquippablesID, not a copy
  // with the same name.
  EXPECT_EQ(back->levelHasBeenBeatenWith[0][0], sword);
  EXPECT_FALSE(levels->SceneNameToLevelData().Find("Durststein"));
}

TEST_F(ProfileSaveTest, MalformedFilesFallBackToTheNewestGoodBackup) {
  FillFixture();
  manager->SaveGame();  // main file and one backup
  struct Case {
    const char* name;
    std::string text;
  };
  // The cases break a number, end a list early, or give a count that cannot be right. In the
  // fourth a good entry comes before the bad one, and a reader that reserved room for 2147483647
  // items or added that count to a line index would run out of memory or overflow.
  const Case cases[] = {
      {"malformed number", "Perk Level\nfour\n\n"},
      {"truncated list", "Tips Shown\n5\na\n"},
      {"negative count", "Tips Shown\n-1\n\n"},
      {"count near the int maximum", "Perk XP\n1\n\nTips Shown\n2147483647\na\n\n"},
      {"empty file", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Written past the manager, so no backup is made of the bad text and the one from SaveGame
    // stays the newest.
    std::ofstream(savePath(), std::ios::trunc) << c.text;
    perks->level = 1;
    levels->SceneNameToLevelData().Clear();
    eng::ScopedLogCapture log;
    manager->LoadGame(false);
    EXPECT_EQ(perks->level, 4);  // from the backup, never half-applied
    EXPECT_TRUE(levels->SceneNameToLevelData().Find("Nordfels"));
  }
}

// A damaged profile that still parses (cut anywhere, random bytes) never wins over the intact
// backup beside it.
TEST_F(ProfileSaveTest, EveryTruncationAndRandomBytesFallBackToTheIntactBackup) {
  FillFixture();
  manager->SaveGame();
  const std::string full = ReadFile(savePath());
  std::vector<std::string> damaged;
  // Some cuts fall exactly between two entries and leave text that parses without error. There the
  // missing End Of Profile is what shows the damage. The longest cut loses just the last line
  // feed, and with it the closing empty line.
  for (size_t cut = 1; cut < full.size(); ++cut) damaged.push_back(full.substr(0, cut));
  // The fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 random(7);
  for (int i = 0; i < 20; ++i) {
    std::string bytes(300, '\0');
    for (char& b : bytes) b = static_cast<char>(random() & 0xFF);
    damaged.push_back(bytes);
  }
  eng::ScopedLogCapture log;
  for (const std::string& text : damaged) {
    SCOPED_TRACE(::testing::Message() << "length " << text.size());
    std::ofstream(savePath(), std::ios::trunc | std::ios::binary) << text;
    // All fields are cleared before each load, or the values from the previous round would pass
    // the checks.
    perks->level = 1;
    perks->xp = 0;
    levels->tipsShown.clear();
    levels->SceneNameToLevelData().Clear();
    manager->LoadGame(false);
    ASSERT_EQ(perks->level, 4);
    ASSERT_EQ(perks->xp, 250);
    ASSERT_EQ(levels->tipsShown.size(), 2u);
    auto record = levels->SceneNameToLevelData().Find("Nordfels");
    ASSERT_TRUE(record);
    ASSERT_EQ(record->dayToDayScoreBest, (std::vector<int>{0, 40, -5}));
    ASSERT_EQ(record->levelHasBeenBeatenWith.size(), 1u);
  }
}

// With no good backup a profile that does not parse is kept aside before anything is written.
TEST_F(ProfileSaveTest, AnUnparsableProfileIsKeptAsideBeforeTheNextSave) {
  // The level is readable and the experience is not, so the text as a whole is refused. It is
  // written by hand, so there is no backup to fall back on.
  const std::string broken = "Perk Level\n12\n\nPerk XP\n3x\n\n";
  std::ofstream(savePath()) << broken;
  eng::ScopedLogCapture log;
  manager->LoadGame(false);
  EXPECT_FALSE(manager->IsLoaded);
  EXPECT_TRUE(log.Contains("kept as VostaSave.sav.corrupt_", eng::LogLevel::Error));
  // This save writes to the path where the broken text lay, which is why the load has to move that
  // text away first.
  manager->SaveGame();
  int kept = 0;
  for (auto& e : fs::directory_iterator(dir / "save"))
    if (e.path().filename().string().rfind("VostaSave.sav.corrupt_", 0) == 0) {
      ++kept;
      EXPECT_EQ(ReadFile(e.path()), broken);
    }
  // Exactly one copy: the save must not set the same profile aside a second time.
  EXPECT_EQ(kept, 1);
  // The file the save wrote is complete and reads back.
  bool complete = false;
  std::string error;
  EXPECT_TRUE(manager->ApplyProfileLines(SafeFileWriter::SplitLines(ReadFile(savePath())), error,
                                         /*commit=*/false, &complete));
  EXPECT_TRUE(complete);
}

// At start the manager reads the profile and the cloud check that follows does not read it again.
TEST_F(ProfileSaveTest, TheProfileIsReadOnceAtStart) {
  FillFixture();
  manager->SaveGame();
  // Each read of the damaged file logs one restore message, so counting the messages counts the
  // reads.
  std::ofstream(savePath(), std::ios::trunc) << "Perk Level\n4";  // damaged: the backup is read
  eng::ScopedLogCapture log;
  // The steps run the manager's start and the cloud check that comes after it.
  h.Step(2);
  EXPECT_TRUE(manager->IsLoaded);
  EXPECT_EQ(perks->level, 4);
  int restored = 0;
  // The comparison gives 0 or 1, so the sum is the number of matching entries.
  for (const auto& e : log.entries)
    restored += e.message.find("restored from the backup") != std::string::npos;
  EXPECT_EQ(restored, 1);
}

// A developer run on a test profile reads it all or nothing and leaves the profile and the
// cloud copy byte for byte as they were.
TEST_F(ProfileSaveTest, ATestProfileLoadsAndNothingIsSaved) {
  eng::Content::Install(h.engine(), VOSTAMAR_SOURCE_DIR "/content");
  FillFixture();
  manager->SaveGame();
  const std::string profileBefore = ReadFile(savePath());
  const std::string cloudBefore = ReadFile(dir / "cloud" / "cloud.json");
  DebugController::profileOverride = DebugController::SaveLoadMode::LoadMaxedOutSaveFileOnStartup;
  eng::ScopedLogCapture log;
  manager->LoadGame(false);
  EXPECT_TRUE(manager->IsLoaded);
  // The profile on disk has level 4, so a higher level shows that the test profile was read in its
  // place.
  EXPECT_GT(perks->level, 4);
  EXPECT_FALSE(manager->SaveGame());
  EXPECT_TRUE(log.Contains("the profile is not saved"));
  DebugController::profileOverride = DebugController::SaveLoadMode::LoadEmptySaveFileOnStartup;
  manager->LoadGame(false);
  EXPECT_EQ(perks->level, 1);
  EXPECT_EQ(levels->SceneNameToLevelData().size(), 0u);
  // With the empty profile loaded, a save that went through would replace level 4 by level 1 on
  // disk and in the cloud.
  manager->SaveGame();
  // The override is static and would reach later tests. A failed EXPECT does not end the test, so
  // this line is still reached after one.
  DebugController::profileOverride = DebugController::SaveLoadMode::Normal;
  EXPECT_EQ(ReadFile(savePath()), profileBefore);
  EXPECT_EQ(ReadFile(dir / "cloud" / "cloud.json"), cloudBefore);
}

TEST_F(ProfileSaveTest, AMisplacedEndOfProfileIsMalformed) {
  struct Case {
    const char* name;
    std::string text;
    bool parses, complete;
  };
  // Text can parse without being complete: a profile with no end entry is accepted but not
  // reported as complete. An end entry that is there must be right. "Perk Level", "2" and the
  // empty line make 3, so a count of 4 is refused, as is an end entry that another entry follows
  // or that lacks its empty line.
  const Case cases[] = {
      {"complete", "Perk Level\n2\n\nEnd Of Profile\n3\n\n", true, true},
      {"older profile", "Perk Level\n2\n\n", true, false},
      {"wrong count", "Perk Level\n2\n\nEnd Of Profile\n4\n\n", false, false},
      {"not the last entry", "End Of Profile\n0\n\nPerk Level\n2\n\n", false, false},
      {"final line missing", "Perk Level\n2\n\nEnd Of Profile\n3\n", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool complete = false;
    std::string error;
    EXPECT_EQ(manager->ApplyProfileLines(SafeFileWriter::SplitLines(c.text), error, false,
                                         &complete),
              c.parses);
    EXPECT_EQ(complete, c.complete);
  }
}

TEST_F(ProfileSaveTest, LevelAndExperienceOutOfRangeAreHeldWithAWarning) {
  // Both numbers fit an int, the second being the int minimum, so the file is not malformed. The
  // values are moved to the nearest allowed ones, 1 and 0, instead of the profile being refused.
  std::ofstream(savePath()) << "Perk Level\n-3\n\nPerk XP\n-2147483648\n\n";
  eng::ScopedLogCapture log;
  manager->LoadGame(false);
  EXPECT_EQ(perks->level, 1);
  EXPECT_EQ(perks->xp, 0);
  EXPECT_TRUE(log.Contains("meta level -3 is below 1", eng::LogLevel::Warning));
  EXPECT_TRUE(log.Contains("experience -2147483648 is below 0", eng::LogLevel::Warning));
}

TEST_F(ProfileSaveTest, NothingReadableChangesNothing) {
  // Level 3 is not the starting level, so a load that reset the state before finding no file would
  // show.
  perks->level = 3;
  manager->LoadGame(false);
  EXPECT_FALSE(manager->IsLoaded);
  EXPECT_EQ(perks->level, 3);
}

TEST_F(ProfileSaveTest, UnderscoreLevelsAndUnknownLoadoutNames) {
  std::ofstream(savePath())
      << "Level\n_Secret\n\nHighscoreV2\n99\n\n"
         "Level\nFrostsee\n\nHighscoreV2\n5\n\nBeaten With\n2\nSword\nGone\n\n";
  manager->LoadGame(false);
  EXPECT_FALSE(levels->SceneNameToLevelData().Find("_Secret"));
  auto f = levels->SceneNameToLevelData().Find("Frostsee");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->highscoreBest, 5);
  ASSERT_EQ(f->levelHasBeenBeatenWith.size(), 1u);
  EXPECT_EQ(f->levelHasBeenBeatenWith[0].size(), 2u);
  EXPECT_EQ(f->levelHasBeenBeatenWith[0][1], nullptr);
}

TEST(CloudRuleTest, FirstDifferenceDecides) {
  struct Case {
    int cl, cx, cs, ll, lx, ls;
    bool newer;
  };
  // The first three numbers are the cloud's and the next three the local ones, compared pair by
  // pair until two differ. In the first case 5 against 4 decides, although 9999 and 50000 are far
  // ahead on the local side. Three equal pairs count as not newer, so the local copy stays.
  const Case cases[] = {{5, 100, 0, 4, 9999, 50000, true},
                        {5, 100, 10, 5, 100, 10, false},
                        {5, 200, 0, 5, 100, 0, true},
                        {5, 100, 0, 5, 100, 1, false},
                        {4, 999, 9, 5, 0, 0, false}};
  for (const Case& c : cases)
    EXPECT_EQ(SaveLoadManager::IsCloudSaveNewer(c.cl, c.cx, c.cs, c.ll, c.lx, c.ls), c.newer);
  // The title appears twice, first followed by x, which is no number, then by 42. The text also
  // mixes all three line ends, which must be split alike.
  EXPECT_EQ(SaveLoadManager::ReadEternalTrialsScore(
                "a\r\nEternal Trials Score V3\r\nx\rEternal Trials Score V3\n42\n"),
            42);
  EXPECT_EQ(SaveLoadManager::ReadEternalTrialsScore(""), 0);
}

TEST_F(ProfileSaveTest, CloudAheadReplacesTheLocalCopyAfterABackup) {
  FillFixture();
  std::string cloudText = std::string(kFixtureText);
  // Twelve characters cover the title, the line feed and the digit. One digit replaces another, so
  // the line count at the end of the profile still holds.
  cloudText.replace(cloudText.find("Perk Level\n4"), 12, "Perk Level\n5");
  auto& c = eng::CloudSave::Instance();
  c.SetInt("PerkLevel", 5);
  c.SetInt("PerkXP", 100);
  c.SetString("VostaSave", cloudText);
  c.Save();
  // The high experience must not outweigh the cloud's higher level, and it marks the local text so
  // that it can be found among the backups.
  perks->xp = 9999;
  manager->SaveGame();
  EXPECT_EQ(perks->level, 5);  // the cloud's profile was taken and read again
  EXPECT_EQ(ReadFile(savePath()), cloudText);
  // The local progress is about to be replaced, so one of the backups has to hold it; its position
  // in the list does not matter.
  bool localKept = false;
  for (const fs::path& b : SafeFileWriter::ListBackups(savePath()))
    localKept |= ReadFile(b).find("Perk XP\n9999") != std::string::npos;
  EXPECT_TRUE(localKept);
}

TEST_F(ProfileSaveTest, EqualOrEmptyCloudKeepsAndUploadsLocal) {
  FillFixture();
  auto& c = eng::CloudSave::Instance();
  c.SetInt("PerkLevel", 9);  // ahead, but with no text
  c.SetString("VostaSave", "");
  c.Save();
  manager->SaveGame();
  EXPECT_EQ(perks->level, 4);
  // A second object reads the cloud file from disk, so the check covers what was really stored and
  // not what the first one holds in memory. The level 9 set above has been replaced by the local
  // 4.
  auto fresh = eng::LocalCloudSave((dir / "cloud" / "cloud.json").string());
  fresh.Load();
  EXPECT_EQ(fresh.GetInt("PerkLevel"), 4);
  EXPECT_EQ(fresh.GetString("VostaSave"), kFixtureText);
}

TEST_F(ProfileSaveTest, MalformedCloudTextIsNotTaken) {
  FillFixture();
  manager->SaveGame();
  eng::ScopedLogCapture log;
  // Called directly, without the comparison, so the text alone decides. Refused text must leave
  // the saved profile byte for byte as it was.
  manager->TakeFromCloud("Perk Level\nnot a number\n");
  EXPECT_EQ(ReadFile(savePath()), kFixtureText);
  EXPECT_TRUE(log.Contains("malformed", eng::LogLevel::Error));
}

TEST_F(ProfileSaveTest, ResetMovesFilesKeepsControlsAndResetsCloud) {
  FillFixture();
  manager->SaveGame();
  // The controls file is a setting and not progress, so it stays, while the match save for
  // Nordfels goes with the profile.
  std::ofstream(dir / "save" / "ControlsConfig_v2.json") << "{}";
  std::ofstream(dir / "save" / "Nordfels.json") << "{}";
  MatchSaveLoadHandler::currentMap = "Nordfels";
  ASSERT_TRUE(GameProgressResetter::ResetAndBackupAllGameProgress());
  EXPECT_TRUE(fs::exists(dir / "save" / "ControlsConfig_v2.json"));
  EXPECT_FALSE(fs::exists(savePath()));
  EXPECT_FALSE(fs::exists(dir / "save" / "Nordfels.json"));
  int backups = 0;
  for (auto& e : fs::directory_iterator(dir / "save")) {
    // The reset moves files into a folder inside the save folder itself, and that is the one
    // directory expected here.
    if (!e.is_directory()) continue;
    ++backups;
    EXPECT_EQ(e.path().filename().string().rfind(GameProgressResetter::kBackupFolderPrefix, 0), 0u);
    EXPECT_TRUE(fs::exists(e.path() / "VostaSave.sav"));
    EXPECT_FALSE(fs::exists(e.path() / "ControlsConfig_v2.json"));
  }
  EXPECT_EQ(backups, 1);
  EXPECT_EQ(perks->level, 1);
  EXPECT_EQ(perks->xp, 0);
  EXPECT_EQ(levels->SceneNameToLevelData().size(), 0u);
  // The reset must also block match saves, even though a current map is set.
  EXPECT_TRUE(MatchSaveLoadHandler::SaveLoadForbidden());
  auto fresh = eng::LocalCloudSave((dir / "cloud" / "cloud.json").string());
  fresh.Load();
  // Level 0 is below the starting level 1, so by the comparison rule the reset cloud copy does not
  // count as newer than a fresh local profile.
  EXPECT_EQ(fresh.GetInt("PerkLevel"), 0);
  EXPECT_EQ(GameProgressResetter::GetTimestamp().size(), 15u);
}

}  // namespace
}  // namespace vostamar

// The level's loader: three passes while the level is created, and its own save file only.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/local_gamestate.h"
#include "core/save_load/i_save_load.h"
#include "core/save_load/local_match_save_load.h"
#include "core/save_load/match_save_load_handler.h"
#include "core/save_load/save_load_entity.h"
#include "core/save_load/save_services.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace vostamar {
namespace {
namespace fs = std::filesystem;

// Writes down which object got which pass, in order of arrival. The list must be set before the
// passes run, since the callbacks write through the pointer unchecked.
class Recorder : public eng::Behaviour, public ISaveLoad {
 public:
  std::vector<std::string>* calls = nullptr;
  void OnBeforeMainLoadPass(const std::string&) override {
    calls->push_back(gameObject().name() + ".before");
  }
  void OnLoad(const std::string&) override { calls->push_back(gameObject().name() + ".load"); }
  void OnAfterMainLoadPass(const std::string&) override {
    calls->push_back(gameObject().name() + ".after");
  }
};

// Gives each test a save folder of its own and an active scene named Nordfels, whose name selects
// the save file the loader works with.
class LocalMatchSaveLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("local_match_" +
           std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::create_directories(dir);
    // Set before any save call, so that files land in the temporary folder.
    SetPersistentDataPath(dir);
    LocalGamestate::SetSelectedGameMode(LocalGamestate::GameMode::Classic);
    level = &h.engine().scenes().CreateScene("Nordfels");
    h.engine().scenes().SetActiveScene(level);
  }
  void TearDown() override {
    // The handler's state is static and outlives the test, so it is put back to the tutorial map
    // before the folder is removed.
    MatchSaveLoadHandler::SetToTutorialMap();
    fs::remove_all(dir);
  }
  void BuildLevel() {
    // The batch holds back waking until all objects exist and have their guid and call list. The
    // loader then finds both entities ready.
    eng::ActivationBatch batch(h.engine());
    for (const char* name : {"a", "b"}) {
      eng::GameObject* go = level->CreateGameObject(name);
      go->AddComponent<SaveLoadEntity>()->guid = std::string("guid-") + name;
      go->AddComponent<Recorder>()->calls = &calls;
    }
    level->CreateGameObject("loader")->AddComponent<LocalMatchSaveLoad>();
  }
  eng::EngineHarness h;
  eng::Scene* level = nullptr;
  fs::path dir;
  std::vector<std::string> calls;
};

TEST_F(LocalMatchSaveLoadTest, ThreePassesInOrderWhenASaveIsCurrent) {
  MatchSaveLoadHandler::currentMap = "Nordfels";
  MatchSaveLoadHandler::currentSave = MatchSave();
  BuildLevel();
  // A pass finishes for all entities before the next one starts, so in OnLoad an object can rely
  // on the others having had their first pass.
  EXPECT_EQ(calls, (std::vector<std::string>{"a.before", "b.before", "a.load", "b.load", "a.after",
                                             "b.after"}));
  EXPECT_TRUE(LocalMatchSaveLoad::CurrentlyLoadingMatch());
  // The loading flag outlasts the passes themselves and has dropped after six frames.
  h.Step(6);
  EXPECT_FALSE(LocalMatchSaveLoad::CurrentlyLoadingMatch());
}

TEST_F(LocalMatchSaveLoadTest, NoLoadWhenStartingAfresh) {
  MatchSaveLoadHandler::currentMap = "Nordfels";
  MatchSaveLoadHandler::currentSave = MatchSave();
  // The flag marks a fresh start, so the current save must not be delivered. It is static, hence
  // the reset at the end.
  MatchSaveLoadHandler::OverwriteCurrentSave = true;
  BuildLevel();
  EXPECT_TRUE(calls.empty());
  MatchSaveLoadHandler::OverwriteCurrentSave = false;
}

TEST_F(LocalMatchSaveLoadTest, AnotherLevelsSaveIsNeitherLoadedNorOverwritten) {
  // Durststein's save is in memory; Nordfels has a file of its own.
  MatchSaveLoadHandler::currentMap = "Nordfels";
  MatchSaveLoadHandler::currentSave = MatchSave();
  MatchSaveLoadHandler::SaveValue("guid-a", "level", 2);
  // Puts level 2 into Nordfels's file. The 9 set below stays in memory under the other map's name
  // and is not written by this test.
  MatchSaveLoadHandler::SaveRun();
  MatchSaveLoadHandler::currentMap = "Durststein";
  MatchSaveLoadHandler::currentSave = MatchSave();
  MatchSaveLoadHandler::SaveValue("guid-a", "level", 9);
  BuildLevel();
  EXPECT_EQ(MatchSaveLoadHandler::currentMap, "Nordfels");
  int level = 0;
  EXPECT_TRUE(MatchSaveLoadHandler::TryLoadValue("guid-a", "level", level));
  EXPECT_EQ(level, 2);  // its own file was read, not the other level's memory
  // Two recorders times three passes.
  EXPECT_EQ(calls.size(), 6u);
}

TEST_F(LocalMatchSaveLoadTest, AWonSaveIsReplacedNotContinued) {
  MatchSaveLoadHandler::currentMap = "Nordfels";
  MatchSaveLoadHandler::currentSave = MatchSave();
  MatchSaveLoadHandler::MarkRunCompleteAndSave();
  // Moves the handler to another map name, so the loader has to go back to the Nordfels file and
  // find it marked complete.
  MatchSaveLoadHandler::currentMap = "elsewhere";
  BuildLevel();
  EXPECT_TRUE(calls.empty());
  // A finished run is not resumed: no pass runs, and the flag is raised so that a new save takes
  // its place.
  EXPECT_TRUE(MatchSaveLoadHandler::OverwriteCurrentSave);
  MatchSaveLoadHandler::OverwriteCurrentSave = false;
}

}  // namespace
}  // namespace vostamar

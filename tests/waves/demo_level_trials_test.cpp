// The Eternal Trials demo level entered through the start-up chain: its nights are generated
// from the run's seed, equal to the preview of its level info's spawner, and played to the end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "core/game_start.h"
#include "core/levels/level_info.h"
#include "core/levels/level_progress_manager.h"
#include "core/local_gamestate.h"
#include "core/scene_transition_manager.h"
#include "engine/content/content.h"
#include "engine/content/instantiate.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/services/files.h"
#include "waves/enemy_spawner.h"
#include "waves/eternal_trials/eternal_trials_run_manager.h"
#include "waves/eternal_trials/eternal_wave_generator.h"

namespace vostamar {
namespace {

// Renders the nights as text, so two lists compare with one string equality and a mismatch prints
// readably. Spawn lines are written by object name and not by pointer, because the played level
// and the preview copy hold different line objects. What isn't printed here isn't compared.
std::string Dump(const std::vector<Wave>& waves) {
  std::ostringstream out;
  for (size_t i = 0; i < waves.size(); ++i) {
    out << "night " << i << " x" << waves[i].difficultyMulti << "\n";
    for (const Spawn& s : waves[i].spawns)
      out << "  " << s.EnemyName() << " " << (s.spawnLine ? s.spawnLine->gameObject().name() : "-")
          << " " << s.count << " " << s.interval << " " << s.delay << " " << s.goldCoins
          << (s.eliteEnemies ? " elite" : "") << "\n";
  }
  return out.str();
}

class DemoLevelTrials : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's folder. Both
    // tests of one process share the name, so the folder is emptied before use.
    dataDir_ =
        std::filesystem::temp_directory_path() / ("vostamar_trials_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dataDir_);
    eng::Files::SetPersistentDataPath(dataDir_.string());
    LocalGamestate::selectedGameMode = LocalGamestate::GameMode::Classic;
    LocalGamestate::gameModeSet = false;
    EternalTrialsRunManager::ResetForTesting();
    content_ = &eng::Content::Install(engine_, VOSTAMAR_SOURCE_DIR "/content");
    RegisterAllGameTypes(content_->types());
  }
  void TearDown() override {
    engine_.scenes().DestroyEverything();
    EternalTrialsRunManager::ResetForTesting();
    std::filesystem::remove_all(dataDir_);
  }
  eng::Engine engine_;
  eng::Content* content_ = nullptr;
  std::filesystem::path dataDir_;
};

TEST_F(DemoLevelTrials, PlaysTheRunSeedsPreviewedNightsToTheEnd) {
  eng::ScopedLogCapture log;
  EternalTrialsRun& run = EternalTrialsRunManager::CurrentRun();
  run.currentStageSeed = 424242;
  run.stage = 0;
  StartGame(engine_, "DemoLevelTrials");
  std::string played;
  int gold = -1;
  // At most 18000 frames of 1/30 s, which is ten minutes of game time. The loop leaves early once
  // a match exists that is neither running nor still in PreMatch.
  for (int f = 0;
       f < 60 * 300 && !(LocalGamestate::instance && !LocalGamestate::InMatch() &&
                         LocalGamestate::instance->currentState != LocalGamestate::State::PreMatch);
       ++f) {
    engine_.RunFrame(1.0f / 30.0f);
    // Taken once, in the match but before the first dusk, while wavenumber is still below 0, so
    // the text shows the nights as generated. The played.empty() test keeps later frames from
    // replacing it.
    if (played.empty() && EnemySpawner::instance && EnemySpawner::instance->wavenumber < 0 &&
        !EnemySpawner::instance->waves.empty() && LocalGamestate::InMatch()) {
      played = Dump(EnemySpawner::instance->waves);
      gold = EnemySpawner::instance->goldBalanceAtStart;
    }
  }
  EXPECT_EQ(content_->TakeErrorCount(), 0);
  ASSERT_FALSE(played.empty());
  ASSERT_NE(LocalGamestate::instance, nullptr);
  const LocalGamestate::State end = LocalGamestate::instance->currentState;
  EXPECT_TRUE(end == LocalGamestate::State::AfterMatchVictory ||
              end == LocalGamestate::State::AfterMatchDefeat);
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
  EXPECT_TRUE(log.Contains("Generated night 1/"));
  // Every generated night was played, or the castle fell in one of them.
  int dusks = 0;
  for (const eng::LogEntry& e : log.entries) dusks += e.message == "Dusk: the night begins.";
  // With no spawner left the count is -1, and as dusks is at least 0, both comparisons below then
  // fail.
  const int nights = EnemySpawner::instance ? EnemySpawner::instance->WaveCount() : -1;
  if (end == LocalGamestate::State::AfterMatchVictory) {
    EXPECT_EQ(dusks, nights);
  } else {
    EXPECT_LE(dusks, nights);
  }

  // The preview: the level info's spawner template asked with the same inputs.
  std::shared_ptr<LevelInfo> info =
      LevelProgressManager::instance()->GetLevelInfoFromSceneName("DemoLevelTrials");
  ASSERT_NE(info, nullptr);
  eng::GameObject* holder = eng::CreateGameObject("Preview");
  // The holder is switched off before the copy is made under it, so the copy's spawner doesn't
  // wake beside the played level's.
  holder->SetActive(false);
  eng::GameObject* copy = eng::Instantiate(info->enemySpawner, &holder->transform());
  ASSERT_NE(copy, nullptr);
  auto* spawner = copy->GetComponent<EnemySpawner>();
  ASSERT_TRUE(spawner && spawner->waveGeneratorScript);
  int previewGold = 0;
  // Stage 0 and seed 424242 repeat the run's values from the top. The lines sit under an inactive
  // holder, hence the true that includes inactive objects, and previewGold is filled through a
  // reference.
  const std::vector<Wave> preview = spawner->waveGeneratorScript->GenerateWaves(
      copy->GetComponentsInChildren<EnemySpawnLine>(true), info.get(), 0, previewGold, 424242, -1);
  EXPECT_EQ(Dump(preview), played);
  EXPECT_EQ(previewGold, gold);

  // The run file holds the result and the stage score in one write, and a new stage seed.
  ASSERT_EQ(end, LocalGamestate::State::AfterMatchVictory) << "the demo stage is won";
  // Dropping the run in memory makes the next CurrentRun read the file, so the checks below see
  // what was saved.
  EternalTrialsRunManager::ResetForTesting();
  const EternalTrialsRun& saved = EternalTrialsRunManager::CurrentRun();
  EXPECT_EQ(saved.stage, 1);
  EXPECT_GT(saved.score, 0);
  EXPECT_NE(saved.currentStageSeed, 424242);
  EXPECT_FALSE(saved.runComplete);
  EXPECT_FALSE(saved.inNight);
}

// The first engine plays up to a night and is then cleared; a second one starts the same level
// with just the run file to tell it so. The night left open there turns the return into a defeat.
TEST_F(DemoLevelTrials, LeavingDuringANightLosesTheStageOnReturn) {
  EternalTrialsRun& run = EternalTrialsRunManager::CurrentRun();
  run.currentStageSeed = 424242;
  StartGame(engine_, "DemoLevelTrials");
  for (int f = 0; f < 60 * 300 && !EternalTrialsRunManager::CurrentRun().inNight; ++f)
    engine_.RunFrame(1.0f / 30.0f);
  ASSERT_TRUE(EternalTrialsRunManager::CurrentRun().inNight) << "a night began";
  // The app stops at night: nothing else is written.
  engine_.scenes().DestroyEverything();
  EternalTrialsRunManager::ResetForTesting();

  eng::Engine again;
  eng::Content& content = eng::Content::Install(again, VOSTAMAR_SOURCE_DIR "/content");
  RegisterAllGameTypes(content.types());
  StartGame(again, "DemoLevelTrials");
  // 1800 frames, one minute of game time, are enough because the loss is settled on the return and
  // no night has to be played out.
  for (int f = 0; f < 60 * 30 && !EternalTrialsRunManager::CurrentRun().runComplete; ++f)
    again.RunFrame(1.0f / 30.0f);
  ASSERT_NE(LocalGamestate::instance, nullptr);
  EXPECT_EQ(LocalGamestate::instance->currentState, LocalGamestate::State::AfterMatchDefeat);
  EternalTrialsRunManager::ResetForTesting();
  EXPECT_TRUE(EternalTrialsRunManager::CurrentRun().runComplete) << "saved as lost";
  EXPECT_EQ(EternalTrialsRunManager::CurrentRun().stage, 0);
  // TearDown clears only engine_, so the second engine's scene is cleared here.
  again.scenes().DestroyEverything();
}

}  // namespace
}  // namespace vostamar

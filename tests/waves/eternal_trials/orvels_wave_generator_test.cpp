/*
 * Checks OrvelsWaveGenerator from two sides. A bench fixture builds a small catalogue and spawn
 * lines in code, so that budgets, groups, batches and line fallbacks can be counted by hand, and a
 * last test loads the shipped asset and pins the kinds it buys. A bench test adds enemies and
 * lines, tunes the generator's public fields, then calls Generate, which hands over whatever lines
 * exist by then. The game mode and the current run are process-wide, so the fixture resets both
 * before and after a test.
 */
#include "waves/eternal_trials/orvels_wave_generator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "core/game_start.h"
#include "core/local_gamestate.h"
#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/services/files.h"
#include "waves/eternal_trials/eternal_trials_run_manager.h"

namespace vostamar {
namespace {

using O = OrvelsWaveGenerator;

class OrvelBench : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run side by side out of each other's folder. A
    // folder left by an aborted run under the same id is removed first, or its files could be
    // taken for this test's.
    data_ = std::filesystem::temp_directory_path() / ("vostamar_orvel_" + std::to_string(::getpid()));
    std::filesystem::remove_all(data_);
    eng::Files::SetPersistentDataPath(data_.string());
    EternalTrialsRunManager::ResetForTesting();
    LocalGamestate::selectedGameMode = LocalGamestate::GameMode::Classic;
    gen_.enemySet = std::make_shared<EternalTrialEnemySet>();
  }
  void TearDown() override {
    EternalTrialsRunManager::ResetForTesting();
    LocalGamestate::selectedGameMode = LocalGamestate::GameMode::Classic;
    std::filesystem::remove_all(data_);
  }
  void AddEnemies(int count, float value) {
    for (int i = 0; i < count; ++i) {
      gen_.enemySet->enemies.emplace_back();
      gen_.enemySet->enemies.back().difficultyValue = value;
    }
  }
  EnemySpawnLine* AddLine(const std::string& name) {
    lines_.push_back(h_.scene().CreateGameObject(name)->AddComponent<EnemySpawnLine>());
    return lines_.back();
  }
  // Passes 7 as the stage and no level info. The classic case below still expects the 6 enemies of
  // stage 0, so that argument does not set the strength.
  std::vector<Wave> Generate(int seed = 1) {
    int gold = 0;
    return gen_.GenerateWaves(lines_, nullptr, 7, gold, seed, -1);
  }
  static int Enemies(const Wave& w) {
    int n = 0;
    for (const Spawn& s : w.spawns) n += s.count;
    return n;
  }

  std::filesystem::path data_;
  eng::EngineHarness h_;
  O gen_;
  std::vector<EnemySpawnLine*> lines_;
};

TEST_F(OrvelBench, PerWaveValuesFollowTheCurves) {
  gen_.RecalculateWaveParameters();
  ASSERT_EQ(gen_.strengthPerWave.size(), 13u);
  // The default curve climbs from 6 to 300 over thirteen waves, which is twelve steps of 24.5.
  for (int i = 0; i < 13; ++i) EXPECT_NEAR(gen_.strengthPerWave[static_cast<size_t>(i)], 6 + 24.5 * i, 1e-3);
  EXPECT_EQ(gen_.goldPerWave[6], 12);  // 3 + 17 x 0.5 = 11.5, half to even
  EXPECT_EQ(gen_.goldPerWave.front(), 3);
  EXPECT_EQ(gen_.goldPerWave.back(), 20);
  EXPECT_EQ(gen_.enemyTypeLimitPerWave.front(), 2);
  EXPECT_EQ(gen_.enemyTypeLimitPerWave.back(), 5);
  // A single wave has no span to interpolate over, so the first values of the curves must come
  // back.
  gen_.wavecount = 1;
  gen_.RecalculateWaveParameters();
  EXPECT_EQ(gen_.strengthPerWave, std::vector<float>{6});
  EXPECT_EQ(gen_.goldPerWave, std::vector<int>{3});
}

TEST_F(OrvelBench, GroupsOfFiveOfOneKind) {
  EternalTrialEnemy e;
  std::vector<O::EnemySpawnGroup> open, closed;
  // A group that reaches five moves from open to closed, so twelve enemies leave 5 and 5 closed
  // and 2 open.
  for (int i = 0; i < 12; ++i) O::TryAddEnemyToGroup(&e, open, closed);
  ASSERT_EQ(closed.size(), 2u);
  EXPECT_EQ(closed[0].count, 5);
  EXPECT_EQ(closed[1].count, 5);
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(open[0].count, 2);
}

TEST_F(OrvelBench, BuyingStopsWhenNothingFitsTheStrengthLeft) {
  AddEnemies(2, 2);
  AddLine("A");
  gen_.wavecount = 1;
  // One wave takes the initial strength: the batch test below sets that field alone and still gets
  // its 30.
  gen_.initialWaveStrength = gen_.targetWaveStrength = 5;
  const std::vector<Wave> waves = Generate();
  ASSERT_EQ(waves.size(), 1u);
  EXPECT_EQ(Enemies(waves[0]), 2);  // 5 - 2 - 2 leaves 1
}

TEST_F(OrvelBench, BatchesStartAtZeroZeroFiveFiveFiveTen) {
  AddEnemies(1, 1);
  AddLine("A");
  gen_.wavecount = 1;
  gen_.initialWaveStrength = 30;  // six groups of five
  const std::vector<Wave> waves = Generate();
  ASSERT_EQ(waves[0].spawns.size(), 6u);
  // Batches of two, three and one group start 5 s apart, in the order in which the spawns are
  // listed.
  const float delays[] = {0, 0, 5, 5, 5, 10};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_FLOAT_EQ(waves[0].spawns[i].delay, delays[i]) << i;
    EXPECT_EQ(waves[0].spawns[i].count, 5);
    EXPECT_FLOAT_EQ(waves[0].spawns[i].interval, 0.15f);
  }
  // The first wave's gold, 3 on the default curve, is shared among six spawns, and the shares must
  // still add up to it.
  int coins = 0;
  for (const Spawn& s : waves[0].spawns) coins += s.goldCoins;
  EXPECT_EQ(coins, 3);
}

TEST_F(OrvelBench, TheStageComesFromTheRunOnlyInEternalTrials) {
  AddEnemies(1, 1);
  AddLine("A");
  gen_.wavecount = 1;
  EternalTrialsRun& run = EternalTrialsRunManager::CurrentRun();
  run.stage = 2;
  // After the reset the reference taken above may no longer name the current run, so the code
  // further down asks CurrentRun again.
  EternalTrialsRunManager::ResetForTesting();
  // Classic play: stage 0, and the run is not read (no run file appears).
  EXPECT_EQ(Enemies(Generate()[0]), 6);
  EXPECT_FALSE(std::filesystem::exists(data_ / EternalTrialsRunManager::SavePath()));
  LocalGamestate::selectedGameMode = LocalGamestate::GameMode::EternalTrial;
  EternalTrialsRunManager::CurrentRun().stage = 2;
  EXPECT_EQ(O::CurrentStage(), 2);
  // An enemy costs 1 here, so seven are bought and the 0.8 left over buys nothing.
  EXPECT_EQ(Enemies(Generate()[0]), 7);  // 6 x 1.3 = 7.8
}

TEST_F(OrvelBench, LinesFallBackToTheOtherKindAndGoldNeedsASpawn) {
  eng::ScopedLogCapture log;
  AddEnemies(1, 1);
  gen_.wavecount = 2;
  // Only a line that forbids small ground: ground enemies take the flying line.
  AddLine("Air")->canSpawnSmallGround = false;
  std::vector<Wave> waves = Generate();
  ASSERT_FALSE(waves[0].spawns.empty());
  // A spawn refers to the transform of its line, not to the EnemySpawnLine component, hence the
  // comparison with transform().
  EXPECT_EQ(waves[0].spawns[0].spawnLine.get(), &lines_[0]->transform());
  // Big ground is not looked at: a line that forbids it still gets every ground enemy.
  lines_[0]->canSpawnSmallGround = true;
  lines_[0]->canSpawnBigGround = false;
  EXPECT_FALSE(Generate()[0].spawns.empty());
  // No line at all: the groups are left out and the gold skipped, both logged.
  lines_[0]->canSpawnSmallGround = lines_[0]->canSpawnFlying = false;
  waves = Generate();
  EXPECT_TRUE(waves[0].spawns.empty());
  EXPECT_TRUE(log.Contains("no spawn line", eng::LogLevel::Error));
  EXPECT_TRUE(log.Contains("the gold is skipped", eng::LogLevel::Error));
  // A catalogue that would buy forever is refused.
  gen_.enemySet->enemies[0].difficultyValue = 0;
  EXPECT_TRUE(Generate().empty());
}

TEST(OrvelContent, TheSeedFixesTheEnemyChoiceWhateverTheGlobalGenerator) {
  eng::EngineHarness h;
  eng::Content& content = eng::Content::Install(h.engine(), VOSTAMAR_SOURCE_DIR "/content");
  RegisterAllGameTypes(content.types());
  auto gen = content.Load<O>("assets/waves/orvels_wave_generator.json");
  ASSERT_NE(gen, nullptr);
  std::vector<EnemySpawnLine*> lines;
  for (const char* n : {"North", "East", "West"})
    lines.push_back(h.scene().CreateGameObject(n)->AddComponent<EnemySpawnLine>());
  // Seeds the global generator differently per call while the wave seed stays 5. The text holds
  // counts and names, with "|" closing a wave; lines, delays and gold are left out, so a change in
  // those does not show here.
  auto choice = [&](uint32_t global) {
    eng::Random::InitState(global);
    int gold = 0;
    std::string out;
    for (const Wave& w : gen->GenerateWaves(lines, nullptr, 0, gold, 5, -1)) {
      for (const Spawn& s : w.spawns) out += std::to_string(s.count) + " " + s.EnemyName() + ", ";
      out += "|\n";
    }
    return out;
  };
  const std::string pinned = choice(99);
  EXPECT_EQ(choice(1234), pinned);
  // The first three waves (strengths 6, 30.5, 55): no minimum defence in this generator, so
  // gravecallers may come in the first, vampires in the second and brutes in the third.
  size_t third = 0;
  // Each step moves past one wave's two-character terminator, so after three steps the offset is
  // the end of the third wave.
  for (int wave = 0; wave < 3; ++wave) third = pinned.find("|\n", third) + 2;
  // Full groups of five come before the remainders: 8 archers and 11 vampires give 5, 5, 5, 3, 1.
  // At the values printed in the super generator's test (archer 1.3, vampire 1.8) they cost 10.4 +
  // 19.8 = 30.2 of the second wave's 30.5.
  EXPECT_EQ(pinned.substr(0, third),
            "1 bomber, 2 gravecaller, |\n"
            "5 archer, 5 vampire, 5 vampire, 3 archer, 1 vampire, |\n"
            "5 brute, 5 archer, 5 vampire, 5 archer, 3 brute, |\n");
}

}  // namespace
}  // namespace vostamar

#include "waves/eternal_trials/season_two_wave_gen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>

#include "core/game_start.h"
#include "core/levels/level_info.h"
#include "engine/content/content.h"
#include "engine/content/instantiate.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

namespace vostamar {
namespace {

using S2 = SeasonTwoWaveGen;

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

TEST(SeasonTwoTables, BudgetsFollowTheStageRowAndTheNight) {
  // Stage 0: (11 + 0.7 x 2 x DP) x 0.9.
  EXPECT_FLOAT_EQ(S2::TargetDifficulty(0, 0, 3, 10), (11 + 14) * 0.9f);
  // Stage 2, DP 10 in night 0 and 20 in night 3 of 5; the last night x 1.15 more.
  EXPECT_FLOAT_EQ(S2::TargetDifficulty(2, 0, 5, 10), 31);
  EXPECT_NEAR(S2::TargetDifficulty(2, 3, 5, 20), 52.55, 0.01);
  EXPECT_NEAR(S2::TargetDifficulty(2, 4, 5, 20), 51 * std::pow(1.01, 4) * 1.15, 0.01);
  // Stage 6: m = 1.2^4, base 11 x 1.75.
  EXPECT_NEAR(S2::Row(6).multiplier, 2.0736, 1e-5);
  EXPECT_FLOAT_EQ(S2::Base(S2::Row(6).multiplier), 19.25f);
  EXPECT_FLOAT_EQ(S2::Base(0.85f), 11);
  struct Case {
    int stage, types, nights;
    float flying, flavour, growthAt3;
  } rows[] = {{0, 4, 3, 0.65f, 0.65f, 0.9f},           {1, 4, 4, 0.65f, 0.65f, 1},
              {2, 5, 5, 0.65f, 0.65f, 1.030301f},     {3, 6, 7, 0.65f, 0.65f, 1.061208f},
              {4, 7, 8, 0.5f, 0.4f, 1.092727f},       {5, 8, 10, 0.5f, 0.4f, 1.124864f},
              {9, 8, 10, 0.5f, 0.4f, 1.157625f},      {-1, 8, 10, 0.65f, 0.65f, 1}};
  for (const Case& c : rows) {
    const S2::StageRow r = S2::Row(c.stage);
    EXPECT_EQ(r.enemyTypes, c.types) << c.stage;
    EXPECT_EQ(r.nights, c.nights) << c.stage;
    EXPECT_FLOAT_EQ(r.flyingCap, c.flying) << c.stage;
    EXPECT_FLOAT_EQ(r.flavourCap, c.flavour) << c.stage;
    EXPECT_NEAR(S2::NightGrowth(c.stage, 3), c.growthAt3, 1e-5) << c.stage;
  }
}

TEST(SeasonTwoTables, MergesForTheUnitLimit) {
  WaveDraft d;
  d.enemyCountForEnemy = {25, 150, 9};
  d.eliteEnemies = {false, false, false};
  d.spawnInSpeedForEnemy = {1, 1, 1};
  int units = 184;
  S2::KeepUnderUnitLimit(d, units, 20);
  // 25 -> 4 elites, 150 -> 25 elites, then 25 -> 19 at double speed; 19 stays below 20.
  EXPECT_EQ(d.enemyCountForEnemy, (std::vector<int>{4, 19, 9}));
  EXPECT_EQ(d.eliteEnemies, (std::vector<bool>{true, true, false}));
  EXPECT_EQ(d.spawnInSpeedForEnemy, (std::vector<float>{1, 2, 1}));
  EXPECT_EQ(units, 32);
}

TEST(SeasonTwoTables, AnEnemyGetsOneMoreLineEachTimeItComesBack) {
  eng::EngineHarness h;
  std::vector<EnemySpawnLine*> lines;
  for (const char* n : {"A", "B", "C"})
    lines.push_back(h.scene().CreateGameObject(n)->AddComponent<EnemySpawnLine>());
  EternalTrialEnemy a, b;
  std::vector<WaveDraft> drafts(4);
  for (size_t i = 0; i < drafts.size(); ++i) {
    drafts[i].enemiesToEncounter = i == 1 ? std::vector<EternalTrialEnemy*>{&b}
                                          : std::vector<EternalTrialEnemy*>{&a, &b};
    drafts[i].enemyCountForEnemy.assign(drafts[i].enemiesToEncounter.size(), 9);
  }
  S2::AssignLines(drafts, {&a, &b}, {lines, {lines[2]}});
  const size_t expectA[] = {1, 0, 2, 3};
  for (size_t i = 0; i < drafts.size(); ++i) {
    if (i != 1) {
      EXPECT_EQ(drafts[i].enemySpawnLines[0].size(), expectA[i]) << i;
      EXPECT_EQ(drafts[i].enemiesPerSpawnLine[0].size(), expectA[i]);
    }
    // b has a single line, whatever its appearances.
    EXPECT_EQ(drafts[i].enemySpawnLines.back().size(), 1u);
  }
  EXPECT_EQ(drafts[3].enemySpawnLines[0], lines);
}

/// The shipped season-two generator with the trials spawner's lines and the demo level info.
class SeasonTwoContent : public ::testing::Test {
 protected:
  void SetUp() override {
    content_ = &eng::Content::Install(h_.engine(), VOSTAMAR_SOURCE_DIR "/content");
    RegisterAllGameTypes(content_->types());
    gen_ = content_->Load<SeasonTwoWaveGen>("assets/waves/season_two_wave_gen.json");
    info_ = content_->Load<LevelInfo>("assets/levels/demo_level_trials.json");
    ASSERT_TRUE(gen_ && info_);
    eng::GameObject* holder = h_.scene().CreateGameObject("Dormant");
    holder->SetActive(false);
    eng::Instantiate(content_->LoadTemplate("templates/waves/season_two_spawner.json"),
                     &holder->transform());
    lines_ = holder->GetComponentsInChildren<EnemySpawnLine>(true);
  }
  std::vector<Wave> Generate(int stage, int seed, int& gold, int override_ = -1) {
    return gen_->GenerateWaves(lines_, info_.get(), stage, gold, seed, override_);
  }
  eng::EngineHarness h_;
  eng::Content* content_ = nullptr;
  std::shared_ptr<SeasonTwoWaveGen> gen_;
  std::shared_ptr<LevelInfo> info_;
  std::vector<EnemySpawnLine*> lines_;
};

TEST_F(SeasonTwoContent, PropertiesOverSeedsAndStages) {
  std::set<int> stage0Gold;
  for (int stage : {0, 1, 2, 3, 5, 7, 10})
    for (int seed = 0; seed < 30; ++seed) {
      eng::ScopedLogCapture log;
      int gold = 0, again = 0;
      const std::vector<Wave> waves = Generate(stage, seed * 131 + 7, gold);
      for (int i = 0; i < 9; ++i) eng::Random::value();
      EXPECT_EQ(Dump(Generate(stage, seed * 131 + 7, again, 2)), Dump(waves));  // override unused
      EXPECT_EQ(again, gold);
      if (stage == 0) stage0Gold.insert(gold);
      ASSERT_FALSE(waves.empty());
      EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
      for (size_t w = 0; w < waves.size(); ++w) {
        int coins = 0;
        for (const Spawn& s : waves[w].spawns) {
          coins += s.goldCoins;
          EXPECT_TRUE(std::isfinite(s.delay) && s.delay >= 0);
          EXPECT_TRUE(std::isfinite(s.interval) && s.interval >= 0);
        }
        if (!waves[w].spawns.empty()) {
          EXPECT_EQ(coins, gen_->Drafts()[w].goldToDropAtNight);
        }
      }
    }
  EXPECT_GE(*stage0Gold.begin(), 8);
  EXPECT_LE(*stage0Gold.rbegin(), 55);
  EXPECT_GT(*stage0Gold.rbegin(), 25);  // the rich start of a 50 % draw
}

TEST_F(SeasonTwoContent, AnEconomyStillShortAfterAHundredTriesMakesFewerNights) {
  // A standing income of 100 a night: the market (140) is never affordable from the economy
  // share of nights 0 and 1, always from night 2's; buying everything there leaves one night.
  LevelInfo rich;
  VirtualBuilding farm, market;
  farm.name = "Farm";
  farm.builtReset = true;
  farm.incomeReset = 100;
  farm.economicBuilding = market.economicBuilding = true;
  market.name = "Market";
  market.costReset = 140;
  market.priorityReset = 1;
  rich.virtualBuildings = {farm, market};
  int gold = 0;
  EXPECT_EQ(gen_->GenerateWaves(lines_, &rich, 2, gold, 5, -1).size(), 1u);
  EXPECT_LE(gold, 10);
}

TEST_F(SeasonTwoContent, PinnedAtStagesZeroAndFive) {
  int gold = 0;
  const std::string stage0 = Dump(Generate(0, 777, gold));
  std::ostringstream both;
  both << gold << "\n" << stage0;
  const std::string stage5 = Dump(Generate(5, 777, gold));
  both << gold << "\n" << stage5;
  // Every night's multiplier stays 1; the gold of the last night is 0.
  EXPECT_EQ(both.str(), R"(46
night 0 x1
  archer Spawn Line North 19 0.277889 0 10
night 1 x1
  raider Spawn Line East 14 0.439068 0 6
  brute Spawn Line West 5 1.42697 0 6
night 2 x1
  archer Spawn Line North 12 0.587852 0 0
  archer Spawn Line East 6 1.29327 0 0
  bomber Spawn Line East 13 0.538865 0 0
19
night 0 x1
  raider Spawn Line East 40 0.161648 0 4
night 1 x1
  archer Spawn Line East 20 0.338375 0 3
  raider Spawn Line East 11 0.642913 0 1
  raider Spawn Line West 5 1.60728 0 2
night 2 x1
  raider Spawn Line East 17 0.460134 0 1
  raider Spawn Line West 11 0.736214 0 2
  raider Spawn Line North 7 1.22702 0 1
  archer Spawn Line East 12 0.669286 0 3
  archer Spawn Line North 3 3.68107 0 1
night 3 x1
  archer Spawn Line East 12 0.749831 0 2
  archer Spawn Line North 10 0.91646 0 3
  archer Spawn Line West 9 1.03102 0 0
  runner Spawn Line East 9 1.03102 0 1
  brute Spawn Line West 1 8.24814 0 3
  bomber Spawn Line East 10 0.91646 0 1
night 4 x1
  raider Spawn Line East 16 0.606931 0 0
  raider Spawn Line West 6 1.82079 0 0
  raider Spawn Line North 4 3.03465 0 1
  archer Spawn Line East 9 1.138 0 1
  archer Spawn Line North 6 1.82079 0 1
  archer Spawn Line West 3 4.55198 0 0
  runner Spawn Line East 17 0.568998 0 3
  runner Spawn Line North 10 1.01155 0 4
  brute Spawn Line West 2 9.10396 0 1
  brute Spawn Line East 1 9.10396 0 2
night 5 x1
  archer Spawn Line East 23 0.451837 0 4
  archer Spawn Line North 18 0.58473 0 5
  archer Spawn Line West 13 0.828367 0 3
  bomber Spawn Line East 11 0.994041 0 1
  bomber Spawn Line West 8 1.42006 0 3
night 6 x1
  raider Spawn Line East 34 0.326209 0 3
  raider Spawn Line West 29 0.384461 0 5
  raider Spawn Line North 8 1.53784 0 3
  archer Spawn Line East 15 0.768921 0 4
  archer Spawn Line North 10 1.1961 0 4
  archer Spawn Line West 10 1.1961 0 1
night 7 x1
  archer Spawn Line East 48 0.25466 0 6
  archer Spawn Line North 36 0.341972 0 11
  archer Spawn Line West 26 0.478761 0 8
night 8 x1
  raider Spawn Line East 10 1.59376 0 7 elite
  raider Spawn Line West 7 2.39064 0 7 elite
  raider Spawn Line North 3 7.17191 0 4 elite
  runner Spawn Line East 49 0.29883 0 4
  runner Spawn Line North 35 0.421877 0 7
  runner Spawn Line West 19 0.796879 0 2
night 9 x1
  archer Spawn Line East 58 0.287579 0 0
  archer Spawn Line North 53 0.315231 0 0
  archer Spawn Line West 13 1.366 0 0
  brute Spawn Line West 16 1.0928 0 0
  brute Spawn Line East 7 2.732 0 0
  brute Spawn Line North 4 5.46401 0 0
)");
}

}  // namespace
}  // namespace vostamar

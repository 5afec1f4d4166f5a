/*
 * Checks SeasonTwoWaveGen first through its static tables and draft steps, with inputs small
 * enough to work out by hand, then through complete levels made from the shipped assets. A night
 * is planned as a WaveDraft whose parallel arrays hold count, lines, speed and elite flag per
 * enemy, and the draft tests fill those arrays themselves. The content fixture keeps one generator
 * for a whole test and Drafts() is read back from it, so a check against the drafts has to come
 * before the next generation. Dump turns waves into the text that the repeat and pinning tests
 * compare.
 */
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

// Numbers are written with the stream's default six significant digits, so a float difference
// beyond them does not fail a comparison. A spawn without a line prints "-".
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
  // 11 + 2 x 20 = 51, and three nights of 1 % growth make it 51 x 1.030301 = 52.545.
  EXPECT_NEAR(S2::TargetDifficulty(2, 3, 5, 20), 52.55, 0.01);
  EXPECT_NEAR(S2::TargetDifficulty(2, 4, 5, 20), 51 * std::pow(1.01, 4) * 1.15, 0.01);
  // Stage 6: m = 1.2^4, base 11 x 1.75.
  EXPECT_NEAR(S2::Row(6).multiplier, 2.0736, 1e-5);
  EXPECT_FLOAT_EQ(S2::Base(S2::Row(6).multiplier), 19.25f);
  // The base depends on the multiplier, not directly on the stage. It is 11 for 0.7, 0.85 and 1
  // alike, and higher for the 2.0736 of stage 6.
  EXPECT_FLOAT_EQ(S2::Base(0.85f), 11);
  // growthAt3 is the third power of a rate per night: 1.01 at stage 2, 1.02 at stage 3, up to 1.05
  // at stage 9. Stage 0 has a flat 0.9 and stage 1 has no growth. Stage -1 has no row of its own
  // and gets 8 types and 10 nights, but the looser caps and no growth.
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
  // Index i means the same enemy in all three arrays, so they must have equal length. One elite
  // replaces six enemies: 25 / 6 gives 4 and 150 / 6 gives 25.
  d.enemyCountForEnemy = {25, 150, 9};
  d.eliteEnemies = {false, false, false};
  d.spawnInSpeedForEnemy = {1, 1, 1};
  int units = 184;
  S2::KeepUnderUnitLimit(d, units, 20);
  // 25 -> 4 elites, 150 -> 25 elites, then 25 -> 19 at double speed; 19 stays below 20.
  EXPECT_EQ(d.enemyCountForEnemy, (std::vector<int>{4, 19, 9}));
  EXPECT_EQ(d.eliteEnemies, (std::vector<bool>{true, true, false}));
  EXPECT_EQ(d.spawnInSpeedForEnemy, (std::vector<float>{1, 2, 1}));
  // The caller's total has to follow each change: 184 - 21 - 125 - 6 = 32, which is 4 + 19 + 9. It
  // ends above the 20 passed in, while each single count is below it.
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
    // Draft 1 leaves a out, so b has index 0 there and index 1 elsewhere. That is why b is read
    // with back() below, while a is read at index 0 with draft 1 skipped.
    drafts[i].enemiesToEncounter = i == 1 ? std::vector<EternalTrialEnemy*>{&b}
                                          : std::vector<EternalTrialEnemy*>{&a, &b};
    drafts[i].enemyCountForEnemy.assign(drafts[i].enemiesToEncounter.size(), 9);
  }
  // The third argument lists the usable lines per enemy, in the order of the second: a may use A,
  // B and C, b has C alone.
  S2::AssignLines(drafts, {&a, &b}, {lines, {lines[2]}});
  // Appearances count, not nights: a comes in drafts 0, 2 and 3 and gets one, two and three lines.
  // The 0 for draft 1 is a placeholder that the loop does not read.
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
    // The game's types have to be registered before the loads below, which turn JSON into objects
    // of those types.
    RegisterAllGameTypes(content_->types());
    gen_ = content_->Load<SeasonTwoWaveGen>("assets/waves/season_two_wave_gen.json");
    info_ = content_->Load<LevelInfo>("assets/levels/demo_level_trials.json");
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use both
    // pointers without checking them.
    ASSERT_TRUE(gen_ && info_);
    eng::GameObject* holder = h_.scene().CreateGameObject("Dormant");
    // The holder is inactive before the spawner is put under it, so the spawner stays dormant and
    // serves as a source of lines. The component search passes true because it has to find them
    // under an inactive parent.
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
      // Moves the global generator on between the two runs. If a wave depended on its state and
      // not on the seed alone, the second text would differ.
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
          // The drafts belong to the second run, which the comparison above has shown to equal the
          // first. A night without spawns has nothing to carry its gold, so it is left out.
          EXPECT_EQ(coins, gen_->Drafts()[w].goldToDropAtNight);
        }
      }
    }
  EXPECT_GE(*stage0Gold.begin(), 8);
  EXPECT_LE(*stage0Gold.rbegin(), 55);
  // The seeds are fixed, so the thirty draws come out the same on each run and this cannot fail by
  // chance.
  EXPECT_GT(*stage0Gold.rbegin(), 25);  // the rich start of a 50 % draw
}

TEST_F(SeasonTwoContent, AnEconomyStillShortAfterAHundredTriesMakesFewerNights) {
  // A standing income of 100 a night: the market (140) is never affordable from the economy
  // share of nights 0 and 1, always from night 2's; buying everything there leaves one night.
  LevelInfo rich;
  VirtualBuilding farm, market;
  farm.name = "Farm";
  // The farm stands from the start, so its income is there in night 0 and the market is the one
  // thing left to buy.
  farm.builtReset = true;
  farm.incomeReset = 100;
  farm.economicBuilding = market.economicBuilding = true;
  market.name = "Market";
  market.costReset = 140;
  market.priorityReset = 1;
  // The list copies both buildings, so their fields have to be complete before this line.
  rich.virtualBuildings = {farm, market};
  int gold = 0;
  // The stage 2 row asks for 5 nights, so a result of 1 shows that the level was cut and not
  // merely generated short by its row.
  EXPECT_EQ(gen_->GenerateWaves(lines_, &rich, 2, gold, 5, -1).size(), 1u);
  EXPECT_LE(gold, 10);
}

TEST_F(SeasonTwoContent, PinnedAtStagesZeroAndFive) {
  int gold = 0;
  const std::string stage0 = Dump(Generate(0, 777, gold));
  std::ostringstream both;
  // The gold is streamed in a statement after the generation that sets it, and before the stage 5
  // call overwrites it.
  both << gold << "\n" << stage0;
  const std::string stage5 = Dump(Generate(5, 777, gold));
  both << gold << "\n" << stage5;
  // Every night's multiplier stays 1; the gold of the last night is 0.
  EXPECT_EQ(both.str(), R"(46
night 0 x1
  raider Spawn Line North 25 0.208417 0 10
night 1 x1
  raider Spawn Line North 11 0.570789 0 2
  raider Spawn Line West 3 2.85394 0 9
  bomber Spawn Line West 12 0.518899 0 1
night 2 x1
  raider Spawn Line North 13 0.538865 0 0
  raider Spawn Line West 6 1.29327 0 0
  raider Spawn Line East 4 2.15546 0 0
  gravecaller Spawn Line North 9 0.808297 0 0
19
night 0 x1
  raider Spawn Line West 14 0.484945 0 2
  archer Spawn Line West 20 0.331804 0 2
night 1 x1
  archer Spawn Line West 5 1.60728 0 2
  archer Spawn Line East 4 2.14304 0 1
  raider Spawn Line West 19 0.357174 0 1
  raider Spawn Line East 10 0.714348 0 2
night 2 x1
  raider Spawn Line West 20 0.387481 0 1
  raider Spawn Line East 8 1.05173 0 2
  raider Spawn Line North 5 1.84054 0 2
  gravecaller Spawn Line East 11 0.736214 0 3
night 3 x1
  archer Spawn Line West 16 0.549876 0 4
  archer Spawn Line East 10 0.91646 0 0
  archer Spawn Line North 5 2.06203 0 1
  runner Spawn Line East 5 2.06203 0 2
  vampire Spawn Line East 7 1.37469 0 3
  brute Spawn Line North 3 4.12407 0 0
night 4 x1
  raider Spawn Line West 22 0.433522 0 4
  raider Spawn Line East 16 0.606931 0 2
  raider Spawn Line North 12 0.827633 0 4
  bomber Spawn Line West 22 0.433522 0 3
night 5 x1
  archer Spawn Line West 8 1.42006 0 1
  archer Spawn Line East 5 2.4851 0 1
  archer Spawn Line North 1 9.94041 0 2
  raider Spawn Line West 20 0.523179 0 3
  raider Spawn Line East 12 0.903673 0 1
  raider Spawn Line North 8 1.42006 0 2
  gravecaller Spawn Line East 3 4.9702 0 2
  gravecaller Spawn Line North 1 9.94041 0 1
  runner Spawn Line East 14 0.764647 0 1
  runner Spawn Line West 10 1.10449 0 1
  catapult Spawn Line East 2 9.94041 0 1
night 6 x1
  raider Spawn Line West 36 0.307568 0 1
  raider Spawn Line East 20 0.566573 0 2
  raider Spawn Line North 14 0.828069 0 1
  vampire Spawn Line East 8 1.53784 0 3
  vampire Spawn Line North 3 5.38245 0 1
  brute Spawn Line North 4 3.5883 0 6
  brute Spawn Line West 3 5.38245 0 6
night 7 x1
  archer Spawn Line West 27 0.460347 0 3
  archer Spawn Line East 8 1.70986 0 2
  archer Spawn Line North 6 2.39381 0 5
  bomber Spawn Line West 16 0.797935 0 5
  bomber Spawn Line North 11 1.1969 0 6
  raider Spawn Line West 23 0.544047 0 1
  raider Spawn Line East 18 0.70406 0 1
  raider Spawn Line North 9 1.49613 0 2
night 8 x1
  raider Spawn Line West 26 0.573753 0 1
  raider Spawn Line East 23 0.651992 0 2
  raider Spawn Line North 12 1.30398 0 4
  gravecaller Spawn Line East 8 2.04912 0 2
  gravecaller Spawn Line North 5 3.58595 0 3
  gravecaller Spawn Line West 3 7.17191 0 2
  archer Spawn Line West 23 0.651992 0 3
  archer Spawn Line East 16 0.956255 0 0
  archer Spawn Line North 9 1.79298 0 0
  runner Spawn Line East 17 0.896489 0 6
  runner Spawn Line West 14 1.10337 0 6
  runner Spawn Line North 6 2.86876 0 0
  catapult Spawn Line East 3 7.17191 0 2
  catapult Spawn Line North 1 14.3438 0 0
night 9 x1
  archer Spawn Line West 56 0.298037 0 0
  archer Spawn Line East 38 0.443028 0 0
  archer Spawn Line North 30 0.565242 0 0
  vampire Spawn Line East 21 0.819601 0 0
  vampire Spawn Line North 14 1.26092 0 0
  vampire Spawn Line West 12 1.49018 0 0
  brute Spawn Line North 4 5.46401 0 0
  brute Spawn Line West 1 16.392 0 0
  brute Spawn Line East 1 16.392 0 0
)");
}

}  // namespace
}  // namespace vostamar

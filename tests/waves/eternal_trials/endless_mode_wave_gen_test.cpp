/*
 * Checks the generator that turns nightly difficulty budgets and a seed into waves of spawns. One
 * fixture is a bench with ten default enemies and lines added by hand, whose tables each test
 * sets; the other loads the game's own content for checks over many seeds and one pinned result.
 * GenerateWaves leaves a draft for each night, readable through Drafts() until the next call, and
 * ToWave turns a draft into spawns. The tests look at drafts for decisions such as enemy kinds and
 * gold, and at waves for what comes of them.
 */
#include "waves/eternal_trials/endless_mode_wave_gen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>

#include "core/game_start.h"
#include "engine/content/content.h"
#include "engine/content/instantiate.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

namespace vostamar {
namespace {

// Text form for comparing whole results: a header for each night, then a line for each spawn with
// count, interval, delay and coins in that order. Floats print with the stream's default six
// digits, so 7 / 3 reads 2.33333.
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

class EndlessBench : public ::testing::Test {
 protected:
  void SetUp() override {
    gen_.enemySet = std::make_shared<EternalTrialEnemySet>();
    for (int i = 0; i < 10; ++i) gen_.enemySet->enemies.emplace_back();
  }
  EnemySpawnLine* AddLine(const std::string& name) {
    lines_.push_back(h_.scene().CreateGameObject(name)->AddComponent<EnemySpawnLine>());
    return lines_.back();
  }
  std::vector<Wave> Generate(int seed) {
    int gold = 0;
    return gen_.GenerateWaves(lines_, nullptr, 3, gold, seed, -1);
  }
  // Declared first and so destroyed last, after the generator and the plain pointers to lines that
  // live in its scene.
  eng::EngineHarness h_;
  EndlessModeWaveGen gen_;
  std::vector<EnemySpawnLine*> lines_;
};

TEST_F(EndlessBench, NightsBudgetsAndMultipliersFollowTheTables) {
  AddLine("A");
  gen_.waveDifficulties = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
  gen_.difficultyMultiplayersAfterwards = {1, 2, 3, 4, 5};
  const std::vector<Wave> waves = Generate(3);
  ASSERT_EQ(waves.size(), 15u);
  // Ten budgets and five multipliers make 15 nights. Night 10 takes multiplier entry 1, not entry
  // 0, and the last entry repeats, so nights 13 and 14 both get 5. The budget stays at its last
  // value, 19.
  const float multi[] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 3, 4, 5, 5};
  for (size_t i = 0; i < waves.size(); ++i) {
    EXPECT_FLOAT_EQ(waves[i].difficultyMulti, multi[i]) << i;
    EXPECT_FLOAT_EQ(gen_.Drafts()[i].targetDifficulty, i < 10 ? 10.0f + i : 19.0f) << i;
  }
  // The expected values fit a defence of 4 gold more each night, 4 * 15 = 60 for night 14, and a
  // drop of the night's index + 4, such as 45 + 4 = 49 further down.
  EXPECT_EQ(gen_.Drafts()[0].defenseGoldSpent, 4);
  EXPECT_EQ(gen_.Drafts()[0].goldToDropAtNight, 4);
  EXPECT_EQ(gen_.Drafts()[14].defenseGoldSpent, 60);

  gen_.waveDifficulties = {10};
  gen_.difficultyMultiplayersAfterwards.assign(46, 1.5f);
  const std::vector<Wave> longRun = Generate(3);
  ASSERT_EQ(longRun.size(), 47u);
  EXPECT_EQ(gen_.Drafts()[45].goldToDropAtNight, 49);
  EXPECT_EQ(gen_.Drafts()[46].goldToDropAtNight, 50);
}

TEST_F(EndlessBench, TypesPerNightGrowToEight) {
  AddLine("A");
  gen_.waveDifficulties = {40};
  gen_.difficultyMultiplayersAfterwards.assign(11, 1);
  std::set<size_t> first, late;
  // Sixty seeds give 300 samples of nights 7 to 11, enough for both ends of the range 1 to 8 to
  // turn up. The seeds are fixed, so the outcome does not vary between runs.
  for (int seed = 0; seed < 60; ++seed) {
    Generate(seed);
    first.insert(gen_.Drafts()[0].enemiesToEncounter.size());
    for (int i = 7; i < 12; ++i) late.insert(gen_.Drafts()[static_cast<size_t>(i)].enemiesToEncounter.size());
  }
  EXPECT_EQ(first, (std::set<size_t>{1, 2}));
  EXPECT_EQ(*late.rbegin(), 8u);
  EXPECT_EQ(*late.begin(), 1u);
}

TEST_F(EndlessBench, DraftsMergeElitesAndSpreadCopiesOverTheNight) {
  AddLine("A");
  WaveDraft d;
  EternalTrialEnemy& a = gen_.enemySet->enemies[0];
  EternalTrialEnemy& b = gen_.enemySet->enemies[1];
  // The draft's vectors share one index: entry 0 is b and entry 1 is a, the reverse of the
  // catalogue. A tie broken by draft position would therefore merge the wrong one and show up
  // below.
  d.enemiesToEncounter = {&b, &a};
  d.enemyCountForEnemy = {60, 60};
  d.eliteEnemies = {false, false};
  d.spawnInSpeedForEnemy = {1, 2};
  int units = 120;
  // There are 120 units against a limit of 100. Six normal copies become one elite, 60 / 6 = 10,
  // which brings the total to 60 + 10 = 70, so b is left alone.
  d.MergeIntoElites(units, 100, gen_.enemySet->enemies);
  // Equal counts: the earlier catalogue entry merges first, and that is enough.
  EXPECT_EQ(d.enemyCountForEnemy, (std::vector<int>{60, 10}));
  EXPECT_EQ(d.eliteEnemies, (std::vector<bool>{false, true}));
  EXPECT_EQ(units, 70);

  d.waveDuration = 7;
  d.enemyCountForEnemy = {8, 1};
  d.enemySpawnLines = {{lines_[0]}, {lines_[0], lines_[0]}};
  // Must match the lines above in shape: b sends 8 along its one line, a sends 1 along its first
  // and 0 along its second. A share of 0 makes no spawn, hence two spawns and not three.
  d.enemiesPerSpawnLine = {{8}, {1, 0}};
  d.goldToDropAtNight = 5;
  // Fixes the global random state for ToWave. The split of the coins is left open below and just
  // their sum is checked.
  eng::Random::InitState(1);
  Wave w = d.ToWave(nullptr);
  ASSERT_EQ(w.spawns.size(), 2u);
  // The duration is divided by the gaps between copies, 8 - 1 = 7, and by the spawn speed. A
  // single copy has no gap and is counted as having one.
  EXPECT_FLOAT_EQ(w.spawns[0].interval, 1);       // 7 / 7
  EXPECT_FLOAT_EQ(w.spawns[1].interval, 7 / 2.f);  // a single copy at once, at double speed
  EXPECT_EQ(w.spawns[0].goldCoins + w.spawns[1].goldCoins, 5);
  // No spawn to carry the gold: it is skipped, never indexed.
  eng::ScopedLogCapture log;
  d.enemiesPerSpawnLine = {{0}, {0, 0}};
  EXPECT_TRUE(d.ToWave(nullptr).spawns.empty());
  EXPECT_TRUE(log.Contains("has no spawns", eng::LogLevel::Error));
}

TEST_F(EndlessBench, BrokenTablesAndLines) {
  eng::ScopedLogCapture log;
  AddLine("A");
  EXPECT_TRUE(Generate(1).empty());  // no budgets
  EXPECT_TRUE(log.Contains("no night budgets", eng::LogLevel::Error));
  gen_.waveDifficulties = {12, 14};
  const std::vector<Wave> plain = Generate(1);
  ASSERT_EQ(plain.size(), 2u);
  EXPECT_FLOAT_EQ(plain[1].difficultyMulti, 1);  // no multipliers: 1
  // A line that forbids some kind is no all-kinds line: odd nights use each enemy's own line.
  log.Clear();
  // A forbids flying and B forbids big ground, so each kind still has a line although neither line
  // takes them all.
  lines_[0]->canSpawnFlying = false;
  AddLine("B")->canSpawnBigGround = false;
  const std::vector<Wave> own = Generate(1);
  EXPECT_FALSE(own[1].spawns.empty());
  EXPECT_TRUE(log.Contains("No spawn line allows every kind", eng::LogLevel::Warning));
  // An empty catalogue, or a value that never uses up a budget, makes no nights.
  gen_.enemySet->enemies[3].difficultyValue = 0;
  // One such entry among ten is enough to stop the whole generation.
  EXPECT_TRUE(Generate(1).empty());
  gen_.enemySet->enemies.clear();
  EXPECT_TRUE(Generate(1).empty());
}

TEST_F(EndlessBench, NightsWithNoAllowedEnemyGetNoSpawns) {
  eng::ScopedLogCapture log;
  AddLine("A");
  gen_.waveDifficulties = {12};
  gen_.difficultyMultiplayersAfterwards = {1, 1};
  for (EternalTrialEnemy& e : gen_.enemySet->enemies) e.minDefenseInvestment = 9;
  const std::vector<Wave> waves = Generate(4);
  ASSERT_EQ(waves.size(), 3u);
  // Defence 4 and 8: nobody may come; defence 12: somebody does.
  EXPECT_TRUE(gen_.Drafts()[0].enemiesToEncounter.empty());
  // A night without enemies keeps its place in the result, so the indexes of waves and drafts
  // still match.
  EXPECT_TRUE(waves[0].spawns.empty());
  EXPECT_TRUE(waves[1].spawns.empty());
  EXPECT_FALSE(waves[2].spawns.empty());
  EXPECT_TRUE(log.Contains("has no spawns; its gold is skipped", eng::LogLevel::Error));
}

/// The shipped endless generator with the endless spawner's lines.
class EndlessContent : public ::testing::Test {
 protected:
  void SetUp() override {
    content_ = &eng::Content::Install(h_.engine(), VOSTAMAR_SOURCE_DIR "/content");
    // Has to come before the first load, which builds objects of the game's registered types.
    RegisterAllGameTypes(content_->types());
    gen_ = content_->Load<EndlessModeWaveGen>("assets/waves/endless_wave_gen.json");
    ASSERT_NE(gen_, nullptr);
    eng::GameObject* holder = h_.scene().CreateGameObject("Dormant");
    // Switched off before the template is added, so the spawner does not become active in the
    // scene. The search below passes true because it must find lines under an inactive object.
    holder->SetActive(false);
    eng::Instantiate(content_->LoadTemplate("templates/waves/endless_spawner.json"),
                     &holder->transform());
    lines_ = holder->GetComponentsInChildren<EnemySpawnLine>(true);
  }
  eng::EngineHarness h_;
  eng::Content* content_ = nullptr;
  std::shared_ptr<EndlessModeWaveGen> gen_;
  std::vector<EnemySpawnLine*> lines_;
};

TEST_F(EndlessContent, PropertiesOverSeeds) {
  // Multiplied by 977 below, the seeds run from -39080 to 38103, with 0 among them.
  for (int seed = -40; seed < 40; ++seed) {
    eng::ScopedLogCapture log;
    int gold = 0;
    const std::vector<Wave> waves = gen_->GenerateWaves(lines_, nullptr, 3, gold, seed * 977, -1);
    // Moves the global random state on between the two calls, so equal dumps show that the result
    // depends on the seed passed in and not on earlier draws.
    for (int i = 0; i < 11; ++i) eng::Random::Range(0, 100);
    int again = 0;
    EXPECT_EQ(Dump(gen_->GenerateWaves(lines_, nullptr, 3, again, seed * 977, -1)), Dump(waves));
    // Four budgets and four multipliers.
    ASSERT_EQ(waves.size(), 8u);
    EXPECT_EQ(gold, 20);
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
    for (size_t w = 0; w < waves.size(); ++w) {
      int coins = 0;
      for (const Spawn& s : waves[w].spawns) {
        coins += s.goldCoins;
        EXPECT_TRUE(std::isfinite(s.delay) && s.delay >= 0);
        EXPECT_TRUE(std::isfinite(s.interval) && s.interval >= 0);
      }
      if (!waves[w].spawns.empty()) {
        // Drafts() belongs to the second call by now; the equal dumps make it valid for the first
        // call's waves as well.
        EXPECT_EQ(coins, gen_->Drafts()[w].goldToDropAtNight);
      }
    }
  }
}

TEST_F(EndlessContent, PinnedForSeed2024) {
  // The pinned text depends on the content files and on the order of random draws, so an added or
  // moved draw changes it. Intervals can be checked by hand: 9 archers in night 1 give 7 / 8 =
  // 0.875. The coins of night 3 are 0 + 2 + 4 + 1 = 7, so a spawn may carry none.
  int gold = 0;
  // Odd nights send everything along one line; night 4 on raise the multiplier (four budgets).
  EXPECT_EQ(Dump(gen_->GenerateWaves(lines_, nullptr, 3, gold, 2024, -1)), R"(night 0 x1
  raider Spawn Line West 8 1 0 4
night 1 x1
  archer Spawn Line West 9 0.875 0 5
night 2 x1
  raider Spawn Line West 17 0.4375 0 6
night 3 x1
  archer Spawn Line East 11 0.7 0 0
  gravecaller Spawn Line East 2 7 0 2
  runner Spawn Line East 4 2.33333 0 4
  brute Spawn Line East 1 7 0 1
night 4 x1.2
  raider Spawn Line West 16 0.466667 0 2
  bomber Spawn Line West 3 3.5 0 4
  bomber Spawn Line East 2 7 0 2
night 5 x1.4
  archer Spawn Line East 6 1.4 0 1
  raider Spawn Line East 6 1.4 0 2
  vampire Spawn Line East 2 7 0 1
  gravecaller Spawn Line East 1 7 0 2
  catapult Spawn Line East 1 7 0 2
  runner Spawn Line East 2 7 0 1
night 6 x1.6
  raider Spawn Line West 11 0.7 0 2
  raider Spawn Line North 3 3.5 0 3
  brute Spawn Line East 1 7 0 4
  bomber Spawn Line West 4 2.33333 0 1
night 7 x1.6
  archer Spawn Line North 4 2.33333 0 1
  raider Spawn Line North 8 1 0 2
  vampire Spawn Line North 1 7 0 3
  gravecaller Spawn Line North 2 7 0 2
  catapult Spawn Line North 1 7 0 3
)");
}

}  // namespace
}  // namespace vostamar

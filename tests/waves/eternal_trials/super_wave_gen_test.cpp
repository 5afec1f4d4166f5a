/*
 * Checks SuperWaveGen in steps of growing size: its weighted draws and stage rules, its helpers
 * for counts, gold, elites and timing, a single night's budget, and complete levels from code-made
 * and shipped inputs. The bench tests that skip GenerateWaves have to fill the state it would
 * leave behind, which PrepareNights does. Randomness comes from two sources, the global
 * eng::Random and a SeededRandom passed in, and tests that depend on a draw seed the one concerned
 * first. Settings and per-night results stay in the generator's public fields after a call, and
 * many checks read them there before the next call replaces them.
 */
#include "waves/eternal_trials/super_wave_gen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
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
#include "waves/eternal_trials/eternal_trials_run_manager.h"

namespace vostamar {
namespace {

using G = SuperWaveGen;

/// A generator over enemies with no template (every line allows them) and lines made in code.
class SuperWaveGenBench : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test and the generator share one set, so enemies added later through set_ are seen by
    // gen_ without assigning it again.
    set_ = std::make_shared<EternalTrialEnemySet>();
    gen_.enemySet = set_;
  }
  EnemySpawnLine* AddLine(const std::string& name) {
    eng::GameObject* g = h_.scene().CreateGameObject(name);
    lines_.push_back(g->AddComponent<EnemySpawnLine>());
    return lines_.back();
  }
  void AddEnemies(int count, float value = 1, float minDefence = 0) {
    for (int i = 0; i < count; ++i) {
      set_->enemies.emplace_back();
      set_->enemies.back().difficultyValue = value;
      // The working value is set too, because some tests hand entries straight to
      // AllocateCountsAndGold, which is given no other chance to receive it.
      set_->enemies.back().difficultyValueTemp = value;
      set_->enemies.back().minDefenseInvestment = minDefence;
    }
  }
  /// The generation state GenerateWave reads, for `nights` nights of that defence power.
  void PrepareNights(int nights, int defencePower, int gold = 0) {
    // The arrays are indexed by night, so a test that generates night n has to prepare at least n
    // + 1 nights. Preparing again also wipes the budget and the debug entries of an earlier call.
    gen_._OUTDefensePower.assign(static_cast<size_t>(nights), defencePower);
    gen_._OUTgoldDroppedInNight.assign(static_cast<size_t>(nights), gold);
    gen_.targetDifficultyInNight.assign(static_cast<size_t>(nights), 0);
    gen_.difficultyContributionsInNight.assign(static_cast<size_t>(nights), {});
    gen_.tagsCountered.assign(gen_.counterableTags.size(), 0);
    gen_.shuffledEnemies.clear();
    // Stores the addresses of the entries present now, so AddEnemies has to come before
    // PrepareNights. Nothing is shuffled here: enemies and lines keep the order in which they were
    // added, which makes the picks predictable.
    for (EternalTrialEnemy& e : set_->enemies) gen_.shuffledEnemies.push_back(&e);
    gen_.shuffledSpawns = lines_;
  }
  /// A level whose economy never buys everything.
  static void MakePoor(LevelInfo& info) {
    VirtualBuilding keep;
    keep.name = "Keep";
    keep.costReset = 1000000;
    keep.priorityReset = 1;
    info.virtualBuildings = {keep};
  }

  // Declared first and therefore destroyed last: the scene that holds the lines outlives the raw
  // pointers in lines_ and the references in the generator.
  eng::EngineHarness h_;
  std::shared_ptr<EternalTrialEnemySet> set_;
  G gen_;
  std::vector<EnemySpawnLine*> lines_;
};

// Adds up the weights of an enum's values, the total that a value's chance is measured against:
// All_10 has 10 parts in 31.
template <class E>
int WeightTotal() {
  int total = 0;
  for (const auto& [name, value] : G::EnumNames<E>::values)
    total += detail::DrawWeightOfName(name);
  return total;
}

TEST(SuperWaveGenMeta, WeightsComeFromTheValueNames) {
  EXPECT_EQ(WeightTotal<G::EEnemyPreselection>(), 31);
  EXPECT_EQ(WeightTotal<G::EEnemyTypesMode>(), 77);
  EXPECT_EQ(WeightTotal<G::ESpawnSelectMode>(), 22);
  EXPECT_EQ(WeightTotal<G::EElitMode>(), 12);
  EXPECT_EQ(WeightTotal<G::EDistributeDifficulty>(), 8);
  // The number after the underscore is the weight. A name with nothing before the underscore or no
  // number after it falls back to 1, while a written 0 is kept and takes the value out of the
  // draw.
  EXPECT_EQ(detail::DrawWeightOfName("_5"), 1);
  EXPECT_EQ(detail::DrawWeightOfName("A_x"), 1);
  EXPECT_EQ(detail::DrawWeightOfName("A_0"), 0);
  // The heaviest value comes about as often as its weight says.
  eng::Random::InitState(3);
  int all = 0;
  for (int i = 0; i < 3100; ++i)
    if (G::GetRandomEnumValueWithDistribution<G::EEnemyPreselection>() == G::EEnemyPreselection::All_10)
      ++all;
  // 3100 x 10 / 31 = 1000. The standard deviation is about 26, so 120 leaves ample room, and the
  // fixed seed makes the count repeatable.
  EXPECT_NEAR(all, 1000, 120);
}

TEST(SuperWaveGenMeta, StageRulesHoldForEveryDraw) {
  G gen;
  for (int seed = 0; seed < 400; ++seed)
    for (int stage : {0, 1, 2, 3, 4, 6, 9}) {
      // Reseeding per stage starts the seven stages from the same sequence, so they differ by the
      // stage rules and not by where the generator happened to stand.
      eng::Random::InitState(static_cast<uint32_t>(seed));
      gen.RandomizeAllMetaParameters(stage);
      if (stage >= 4) {
        EXPECT_NE(gen.settingEStartingGold, G::EStartingGold::LowEcoStart);
      }
      if (stage <= 1) {
        EXPECT_EQ(gen.settingEFinalWaveBonus, G::EFinalWaveBonus::None);
        EXPECT_NE(gen.settingSpawnInDuration, G::ESpawnInDuration::RandomFlow);
        EXPECT_NE(gen.settingSpawnInDuration, G::ESpawnInDuration::LongFlow);
      }
      if (stage <= 2) {
        EXPECT_EQ(gen.settingEliteMode, G::EElitMode::OnlyToPreventOverpopulation_7);
      }
      // From stage 6 on, the draws that would put a level on one fixed line or on one kind at a
      // time are excluded, along with the most uneven spread of difficulty.
      if (stage >= 6) {
        EXPECT_NE(gen.settingEDistributeDifficulty, G::EDistributeDifficulty::VeryRandom);
        EXPECT_NE(gen.settingSpawnToPick, G::ESpawnSelectMode::OneFixedRandom_1);
        EXPECT_NE(gen.settingEnemiesToSpawn, G::EEnemyTypesMode::FixedMonobattle_1);
        EXPECT_NE(gen.settingEnemiesToSpawn, G::EEnemyTypesMode::VarietyMonobattle_4);
      }
    }
}

TEST_F(SuperWaveGenBench, NightCountsFollowTheStageOrTheOverride) {
  AddEnemies(2);
  AddLine("A");
  AddLine("B");
  LevelInfo info;
  MakePoor(info);
  // The early stages draw one of two night counts. Stage 3 has 9 and stage 10 has 16, one more
  // night per stage between them. An override wins at both stages tried with it.
  struct Case {
    int stage, override_;
    std::set<int> counts;
  } cases[] = {{0, -1, {3, 4}}, {1, -1, {5, 6}}, {2, -1, {7, 8}}, {3, -1, {9}},
               {10, -1, {16}},  {0, 5, {5}},     {7, 5, {5}}};
  for (const Case& c : cases) {
    std::set<int> seen;
    for (int seed = 0; seed < 30; ++seed) {
      int gold = 0;
      seen.insert(static_cast<int>(
          gen_.GenerateWaves(lines_, &info, c.stage, gold, seed, c.override_).size()));
    }
    // Comparing whole sets asks for two things: no other count may turn up, and where two are
    // possible the thirty seeds have to produce both.
    EXPECT_EQ(seen, c.counts) << "stage " << c.stage;
  }
}

TEST_F(SuperWaveGenBench, StartingGoldFollowsTheDrawnSetting) {
  AddEnemies(1);
  AddLine("A");
  LevelInfo info;
  MakePoor(info);
  // The second set gathers the gold of medium starts from stage 4 on, whether drawn as medium or
  // raised from low. It has to span 11 to 15; gold worked out before the raise would show up as 6
  // to 10.
  std::set<int> high, lowFromStage4;
  for (int seed = 0; seed < 300; ++seed)
    for (int stage : {0, 4, 6}) {
      int gold = 0;
      gen_.GenerateWaves(lines_, &info, stage, gold, seed, -1);
      // The setting is drawn inside GenerateWaves, so it can be read only after the call. Low,
      // medium and high count 0, 1 and 2, which gives 8, 13 and 18 gold with up to 2 either way.
      const int base = 8 + 5 * static_cast<int>(gen_.settingEStartingGold);
      EXPECT_GE(gold, base - 2);
      EXPECT_LE(gold, base + 2);
      if (gen_.settingEStartingGold == G::EStartingGold::HighEcoStart) high.insert(gold);
      // A drawn LowEcoStart is raised to MediumEcoStart from stage 4 on.
      if (stage >= 4) {
        EXPECT_NE(gen_.settingEStartingGold, G::EStartingGold::LowEcoStart);
        if (gen_.settingEStartingGold == G::EStartingGold::MediumEcoStart)
          lowFromStage4.insert(gold);
      }
    }
  EXPECT_EQ(high, (std::set<int>{16, 17, 18, 19, 20}));
  EXPECT_EQ(lowFromStage4, (std::set<int>{11, 12, 13, 14, 15}));
}

/// Night 10 of a growing flow lasts 30 s; defence power 10.
class NightBudget : public SuperWaveGenBench {
 protected:
  void SetUp() override {
    // GoogleTest calls just the most derived SetUp, so the base version has to be called by hand,
    // and first, because it creates the set that AddEnemies fills.
    SuperWaveGenBench::SetUp();
    AddEnemies(1);
    EnemySpawnLine* a = AddLine("A");
    EnemySpawnLine* b = AddLine("B");
    // Only A names B. The strength of 1 expected below shows that a link in one direction is
    // enough for the pair; lines with no link at all count 0.9 and separated ones 0.8.
    a->mostlySharedAttackpaths.emplace_back(b);
    gen_.settingSpawnInDuration = G::ESpawnInDuration::GrowingFlow;
    gen_.settingSpawnToPick = G::ESpawnSelectMode::TwoFixedRandom_2;
    gen_.settingEnemiesToSpawn = G::EEnemyTypesMode::FixedMonobattle_1;
    gen_.settingEDistributeDifficulty = G::EDistributeDifficulty::EvenDifficulty_3;
  }
  float Budget(int stage, bool finalNight) {
    // Eleven nights make index 10 valid. Starting afresh keeps repeated calls within one test
    // independent of each other.
    PrepareNights(11, 10);
    bool success = false;
    eng::SeededRandom rng(1);
    gen_.GenerateWave(10, {}, stage, success, finalNight, rng);
    return gen_.targetDifficultyInNight[10];
  }
};

TEST_F(NightBudget, IsTheProductOfItsFactors) {
  // 31 x (1 + 30/60) x 1 (two lines sharing paths) x 1 x 1 = 46.5.
  EXPECT_FLOAT_EQ(Budget(2, false), 46.5f);
  // Pins the wording and the number format as well. The last line starts with a space because the
  // enemy has no template and so no name to print.
  EXPECT_EQ(gen_.ReturnDebugInfoAboutWave(10),
            "31 Base Difficulty from Expected Defense Gold Spent (10 Defense Power)\n"
            "1.5x From spawn duration (30 sec)\n"
            "1x From count (2 spawns and average relationship strength of 1)\n"
            "1x From spawn difficulty (e.g. proximity to base).\n"
            "1x From final night difficulty bonus.\n"
            "1x From current stage (stage 2).\n"
            "---------------\n"
            " difficulty reduced from 1 to 1\n");
  // With eleven nights prepared the valid indices are 0 to 10; one step outside at either end
  // gives an empty text.
  EXPECT_EQ(gen_.ReturnDebugInfoAboutWave(-1), "");
  EXPECT_EQ(gen_.ReturnDebugInfoAboutWave(11), "");
  // The same lines at stage 0 on the final night.
  EXPECT_NEAR(Budget(0, true), 46.5 * 1.05 / 1.44, 1e-3);
  EXPECT_NEAR(Budget(0, true), 33.9, 0.01);
  // Stage factors 1.2^(c - 2) + 0.3 (stage - c).
  const double factors[] = {1 / 1.44, 1 / 1.2, 1, 1.2, 1.44, 1.728, 2.028, 2.328};
  for (int stage = 0; stage < 8; ++stage)
    EXPECT_NEAR(Budget(stage, false) / 46.5, factors[stage], 1e-5) << stage;
  // One line: R / 0.98.
  gen_.settingSpawnToPick = G::ESpawnSelectMode::OneFixedRandom_1;
  // The count factor is 0.98 to the power of the number of lines minus two: 1 / 0.98 for one line,
  // 1 for two, 0.98 for three. A single line has no pair to compare and takes a relationship
  // strength of 1.
  EXPECT_NEAR(Budget(2, false), 46.5 / 0.98, 1e-3);
  // The contributions are stored in the order of the debug text, so index 2 is the entry for the
  // line count, after the base and the duration.
  EXPECT_EQ(gen_.difficultyContributionsInNight[10][2],
            "1.0204082x From count (1 spawns and average relationship strength of 1)");
  // Separated paths (0.8) and a harder line (0.85) on two lines.
  gen_.settingSpawnToPick = G::ESpawnSelectMode::TwoFixedRandom_2;
  lines_[0]->mostlySharedAttackpaths.clear();
  lines_[0]->mostlySeperatedAttackPaths.emplace_back(lines_[1]);
  lines_[1]->difficulty = EnemySpawnLine::ESpawnDifficulty::HarderForPlayerToDealWith;
  // The difficulty of the lines enters as their mean, (1 + 0.85) / 2 = 0.925, which makes the
  // budget 46.5 x 0.8 x 0.925 = 34.41.
  EXPECT_NEAR(Budget(2, false), 46.5 * 0.8 * (1 + 0.85) / 2, 1e-3);
}

TEST_F(SuperWaveGenBench, CountsAndGoldPerLine) {
  AddEnemies(3, 1.5f);
  AddLine("A");
  EternalTrialEnemy& e = set_->enemies[0];
  // The same line is listed twice. Allocation works per list entry, so the two get their own
  // shares and one real line is enough for the test.
  e.tempSpawnLineList = {eng::Ref<EnemySpawnLine>(lines_[0]), eng::Ref<EnemySpawnLine>(lines_[0])};
  // 12 over two entries is 6 each, and 6 / 1.5 buys 4 enemies with nothing left over.
  e.tempTargetDifficulty = 12;
  float rest = 0, actual = 0;
  int dropped = 0, units = 0;
  G::AllocateCountsAndGold({&e}, 12, 0, rest, dropped, actual, units);
  EXPECT_EQ(e.tempSpawnAmount, (std::vector<int>{4, 4}));
  EXPECT_EQ(e.tempSpawnLineActualDifficulty, (std::vector<float>{6, 6}));
  EXPECT_EQ(units, 8);

  // Gold 7 over three equal targets: 2.33 -> 2, 2.67 -> 3, 2.00 -> 2.
  EternalTrialEnemy& g = set_->enemies[1];
  g.difficultyValueTemp = 1;
  g.tempSpawnLineList.assign(3, eng::Ref<EnemySpawnLine>(lines_[0]));
  g.tempTargetDifficulty = 9;
  // The totals are passed by reference, so they are cleared to keep the first call's results out
  // of the second.
  rest = actual = 0;
  dropped = units = 0;
  G::AllocateCountsAndGold({&g}, 9, 7, rest, dropped, actual, units);
  // An entry's share is 7 / 3 plus what the previous rounding left: 2.33 gives 2 and carries 0.33,
  // 2.67 gives 3 and carries -0.33, and 2.00 closes the sum. Without the carry the shares would be
  // 2, 2, 2 and a coin would be lost.
  EXPECT_EQ(g.tempDropGold, (std::vector<int>{2, 3, 2}));
  EXPECT_EQ(dropped, 7);
  EXPECT_NEAR(rest, 0, 1e-5);
}

TEST_F(SuperWaveGenBench, FittingDropsASmallLineAndMovesItsGold) {
  AddEnemies(2, 1);
  AddLine("A");
  EternalTrialEnemy& a = set_->enemies[0];
  EternalTrialEnemy& b = set_->enemies[1];
  a.tempSpawnLineList.assign(2, eng::Ref<EnemySpawnLine>(lines_[0]));
  b.tempSpawnLineList.assign(1, eng::Ref<EnemySpawnLine>(lines_[0]));
  a.tempTargetDifficulty = 0.4f;  // 0.2 per line: still 1 enemy each at first
  b.tempTargetDifficulty = 10;
  float rest = 0, actual = 0;
  int dropped = 0, units = 0;
  G::AllocateCountsAndGold({&a, &b}, 10.4f, 30, rest, dropped, actual, units);
  EXPECT_EQ(a.tempSpawnAmount, (std::vector<int>{1, 1}));
  // A small entry is due 30 x 0.2 / 10.4 = 0.58 gold: the first rounds up to 1 and carries -0.42,
  // which leaves 0.15 and so 0 for the second. The large entry receives the other 29.
  EXPECT_EQ(a.tempDropGold, (std::vector<int>{1, 0}));
  EXPECT_EQ(units, 12);
  // The minimum of one enemy per entry put 12 points on a budget of 10.4. Taking both small
  // entries out leaves 10, which is closer.
  G::FitToBudget({&a, &b}, 10.4f, actual, units);
  EXPECT_EQ(a.tempSpawnAmount, (std::vector<int>{0, 0}));
  EXPECT_EQ(b.tempSpawnAmount, (std::vector<int>{10}));
  EXPECT_EQ(units, 10);
  EXPECT_EQ(G::CalculateTotalGoldDropped(a), 0);
  // The coin of the dropped entry joins the 29 already here. Left behind on a count of 0, it would
  // have no enemy to drop it.
  EXPECT_EQ(G::CalculateTotalGoldDropped(b), 30);
}

TEST_F(SuperWaveGenBench, FittingNeverLeavesANightWithoutEnemies) {
  // One enemy, 0.2 per line on two lines: the first line may drop to 0, the second must stay,
  // because the unit count follows each change.
  AddEnemies(1, 1);
  AddLine("A");
  EternalTrialEnemy& e = set_->enemies[0];
  e.tempSpawnLineList.assign(2, eng::Ref<EnemySpawnLine>(lines_[0]));
  e.tempTargetDifficulty = 0.4f;
  float rest = 0, actual = 0;
  int dropped = 0, units = 0;
  // Two enemies worth 2 points stand against a budget of 0.4, so by difficulty alone both would be
  // dropped.
  G::AllocateCountsAndGold({&e}, 0.4f, 3, rest, dropped, actual, units);
  G::FitToBudget({&e}, 0.4f, actual, units);
  EXPECT_EQ(units, 1);
  // The sum is checked, not the entry that survives, so the order in which entries are tried may
  // change.
  EXPECT_EQ(e.tempSpawnAmount[0] + e.tempSpawnAmount[1], 1);
  // All 3 coins have to end up with the one enemy left.
  EXPECT_EQ(G::CalculateTotalGoldDropped(e), 3);
}

// A spawn with no template and no line, released from 0 s and not elite. The steps tested with it
// work on counts, gold and timing.
Spawn Plain(int count, int gold = 0, float interval = 0.2f) {
  return Spawn(eng::Template{}, eng::Ref<eng::Transform>{}, count, interval, gold, 0, false);
}

TEST(SuperWaveGenComposition, Elites) {
  G gen;
  gen.settingEliteMode = G::EElitMode::OneRandomEliteSpawn;
  std::vector<Spawn> spawns = {Plain(9), Plain(25)};
  eng::Random::InitState(5);
  gen.ConvertToElites(spawns);
  EXPECT_EQ(spawns[0].count, 9);
  // Six ordinary enemies become one elite and the interval grows sixfold: 25 / 6 gives 4, and 0.2
  // s becomes 1.2 s, so the release takes about as long as before.
  EXPECT_EQ(spawns[1].count, 4);
  EXPECT_TRUE(spawns[1].eliteEnemies);
  EXPECT_FLOAT_EQ(spawns[1].interval, 1.2f);
  // No spawn over 9: nothing converted and no draw made.
  std::vector<Spawn> small = {Plain(9), Plain(3)};
  eng::Random::InitState(5);
  gen.ConvertToElites(small);
  // If the conversion had drawn a number, the generator would stand one step further on and this
  // value would differ from the first one after the same seed.
  const uint32_t next = eng::Random::NextUInt();
  eng::Random::InitState(5);
  EXPECT_EQ(next, eng::Random::NextUInt());
  EXPECT_FALSE(small[0].eliteEnemies || small[1].eliteEnemies);

  gen.settingEliteMode = G::EElitMode::PartialConversionMedium;
  std::vector<Spawn> partial = {Plain(20, 10), Plain(5, 5)};
  gen.ConvertToElites(partial);
  // The elites are appended as a new spawn, so the existing ones keep their indices. Six of the 20
  // are taken out and make one elite, and 4 of the 10 coins go with it; the spawn of 5 keeps its
  // count.
  ASSERT_EQ(partial.size(), 3u);
  EXPECT_EQ(partial[0].count, 14);
  EXPECT_EQ(partial[0].goldCoins, 6);
  EXPECT_EQ(partial[1].count, 5);
  EXPECT_EQ(partial[2].count, 1);
  EXPECT_EQ(partial[2].goldCoins, 4);
  EXPECT_TRUE(partial[2].eliteEnemies);
  EXPECT_FLOAT_EQ(partial[2].interval, 1.2f);
}

TEST(SuperWaveGenComposition, UnitLimit) {
  G gen;
  std::vector<Spawn> spawns = {Plain(60), Plain(180)};
  int units = 240;
  // The larger spawn alone is merged: 180 becomes 30, which lowers the total by 150 to 90 and
  // makes touching the 60 unnecessary.
  EXPECT_TRUE(gen.KeepUnderUnitLimit(spawns, units));
  EXPECT_EQ(units, 90);
  EXPECT_EQ(spawns[1].count, 30);
  EXPECT_TRUE(spawns[1].eliteEnemies);
  EXPECT_FALSE(spawns[0].eliteEnemies);

  gen.maxAmountOfUnitsPerWave = 1;
  // Single enemies cannot be merged any further, so two of them stay above a limit of 1 and the
  // step has to report failure.
  std::vector<Spawn> ones = {Plain(1), Plain(1)};
  units = 2;
  EXPECT_FALSE(gen.KeepUnderUnitLimit(ones, units));
}

TEST(SuperWaveGenComposition, TwoWavesSplitAcrossTheDuration) {
  std::vector<Spawn> spawns = {Plain(10, 5)};
  float lowest = 1e9f;
  // Splits spawn 0 into two parts of 3 s each within 30 s. The return value is the number of
  // spawns added, which a caller walking the list needs in order to step over them.
  EXPECT_EQ(G::SplitSpawns(spawns, 0, 2, 0.1f * 30, lowest, 30, 0), 1);
  ASSERT_EQ(spawns.size(), 2u);
  EXPECT_EQ(spawns[0].count, 5);
  EXPECT_FLOAT_EQ(spawns[0].delay, 0);
  // Five enemies have four gaps, so 3 s / 4 = 0.75 s.
  EXPECT_FLOAT_EQ(spawns[0].interval, 0.75f);
  EXPECT_EQ(spawns[1].count, 5);
  // The last part ends with the duration, so it starts at 30 - 3 = 27 s.
  EXPECT_FLOAT_EQ(spawns[1].delay, 27);
  EXPECT_FLOAT_EQ(spawns[1].interval, 0.75f);
  // Five coins cannot be halved evenly. The split between the parts is left open, but none may be
  // lost.
  EXPECT_EQ(spawns[0].goldCoins + spawns[1].goldCoins, 5);
  EXPECT_EQ(lowest, 0);
}

TEST(SuperWaveGenComposition, FromFortyFiveSecondsATreatmentMayBeDrawn) {
  G gen;
  gen.settingESpawnInType = G::ESpawnInType::TwoWaves;
  std::set<size_t> at44, at45;
  for (int seed = 0; seed < 40; ++seed) {
    for (float d : {44.9f, 45.0f}) {
      std::vector<Spawn> spawns = {Plain(10)};
      // Both random sources are seeded from the loop, so a seed's result is the same for whichever
      // of them TimeSpawns draws from.
      eng::Random::InitState(static_cast<uint32_t>(seed));
      eng::SeededRandom rng(seed);
      gen.TimeSpawns(spawns, d, rng);
      (d < 45 ? at44 : at45).insert(spawns.size());
      float lowest = 1e9f;
      for (const Spawn& s : spawns) lowest = std::min(lowest, s.delay);
      // Whatever timing was drawn, the earliest spawn has to start at 0, or the night would open
      // with an idle wait.
      EXPECT_EQ(lowest, 0);
    }
  }
  EXPECT_EQ(at44, (std::set<size_t>{2}));
  // Two spawns mean that TwoWaves was applied and one that a treatment replaced the split. Forty
  // seeds have to show both from 45 s on, while just below it the split is certain.
  EXPECT_TRUE(at45.count(1) && at45.count(2));
}

TEST_F(SuperWaveGenBench, GrowbattlePicksGrowWithTheNight) {
  AddEnemies(10);
  AddLine("A");
  PrepareNights(10, 0);
  gen_.settingEnemiesToSpawn = G::EEnemyTypesMode::FixedGrowbattle_16;
  eng::SeededRandom rng(1);
  // The number of picks is the night index plus one, held between 2 and 8: night 0 is raised to 2
  // and night 9 is held at 8, although ten enemies are on offer.
  struct Case {
    int night;
    size_t picks;
  } cases[] = {{0, 2}, {1, 2}, {5, 6}, {7, 8}, {9, 8}};
  for (const Case& c : cases) EXPECT_EQ(gen_.ChooseEnemies(c.night, false, rng).size(), c.picks);
  // Enemies the night's defence does not allow are skipped while others qualify.
  set_->enemies[0].minDefenseInvestment = 5;
  gen_.settingEnemiesToSpawn = G::EEnemyTypesMode::FixedMonobattle_1;
  // Entry 0 asks for a defence of 5 and the night has 0, so the choice moves on to the next entry
  // in list order.
  EXPECT_EQ(gen_.ChooseEnemies(0, false, rng), std::vector<EternalTrialEnemy*>{&set_->enemies[1]});
}

/// Fails one chosen night.
class FailingNight : public G {
 public:
  int failAt = -1;
  // The failure applies while the level has this many nights, judged by the size of the per-night
  // gold array. A shorter second attempt can then succeed.
  int failWhenNights = 0;
  Wave GenerateWave(int w, const std::vector<Wave>& made, int stage, bool& success, bool last,
                    eng::SeededRandom& rng) override {
    // The real night is generated first, so the state and the random draws are those of a normal
    // run and just the reported success changes.
    Wave wave = G::GenerateWave(w, made, stage, success, last, rng);
    if (w == failAt && static_cast<int>(_OUTgoldEarnedInNight.size()) == failWhenNights)
      success = false;
    return wave;
  }
};

TEST_F(SuperWaveGenBench, AFailedNightFromIndexTwoShortensTheLevel) {
  AddEnemies(2);
  AddLine("A");
  LevelInfo info;
  MakePoor(info);
  FailingNight gen;
  gen.enemySet = set_;
  struct Case {
    int failAt, nights;
  } cases[] = {{4, 3}, {1, 9}, {-1, 9}};
  for (const Case& c : cases) {
    gen.failAt = c.failAt;
    gen.failWhenNights = 9;
    int gold = 0;
    EXPECT_EQ(static_cast<int>(gen.GenerateWaves(lines_, &info, 3, gold, 77, -1).size()), c.nights)
        << c.failAt;
  }
}

TEST_F(SuperWaveGenBench, MissingInputsMakeNoNights) {
  eng::ScopedLogCapture log;
  LevelInfo info;
  MakePoor(info);
  int gold = 0;
  AddLine("A");
  EXPECT_TRUE(gen_.GenerateWaves(lines_, &info, 0, gold, 1, -1).empty());  // no enemies
  AddEnemies(1);
  EXPECT_TRUE(gen_.GenerateWaves({}, &info, 0, gold, 1, -1).empty());
  EXPECT_TRUE(gen_.GenerateWaves(lines_, nullptr, 0, gold, 1, -1).empty());
  // One error for each of the three refused calls: no enemies, no lines, no level info.
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 3);
  // A stage outside the run's range is held within it, with a warning.
  log.Clear();
  // The override still sets the number of nights when the stage has to be corrected, so the
  // warning is the visible sign of the correction.
  EXPECT_EQ(gen_.GenerateWaves(lines_, &info, -4, gold, 1, 3).size(), 3u);
  EXPECT_TRUE(log.Contains("Stage -4", eng::LogLevel::Warning));
  EXPECT_EQ(G::ClampedStage(1 << 30, nullptr), EternalTrialsRunManager::kMaxStage);
}

}  // namespace
}  // namespace vostamar

namespace vostamar {
namespace {

/// Every spawn of the nights, one line each: enemy, line, count, interval, delay, gold, elite.
std::string Dump(const std::vector<Wave>& waves) {
  std::ostringstream out;
  // Six significant digits, so the 15.70336 s of the debug text would appear here as 15.7034 and
  // later digits are not pinned.
  out.precision(6);
  for (size_t i = 0; i < waves.size(); ++i) {
    out << "night " << i << " x" << waves[i].difficultyMulti << "\n";
    for (const Spawn& s : waves[i].spawns)
      out << "  " << s.EnemyName() << " " << (s.spawnLine ? s.spawnLine->gameObject().name() : "-")
          << " " << s.count << " " << s.interval << " " << s.delay << " " << s.goldCoins
          << (s.eliteEnemies ? " elite" : "") << "\n";
  }
  return out.str();
}

/// The shipped trials generator, enemy set and demo level info, with the trials spawner's lines.
class TrialsContent : public ::testing::Test {
 protected:
  void SetUp() override {
    content_ = &eng::Content::Install(h_.engine(), VOSTAMAR_SOURCE_DIR "/content");
    RegisterAllGameTypes(content_->types());
    gen_ = content_->Load<SuperWaveGen>("assets/waves/super_wave_gen.json");
    info_ = content_->Load<LevelInfo>("assets/levels/demo_level_trials.json");
    ASSERT_TRUE(gen_ && info_);
    holder_ = h_.scene().CreateGameObject("Dormant");
    // Deactivated before the spawner is created under it, so the spawner does not start; its lines
    // are then collected with inactive objects included.
    holder_->SetActive(false);
    eng::Instantiate(content_->LoadTemplate("templates/waves/trials_spawner.json"),
                     &holder_->transform());
    lines_ = holder_->GetComponentsInChildren<EnemySpawnLine>(true);
    // Tests below index lines_[1] and lines_[2] directly, so a different number of lines has to
    // stop them here.
    ASSERT_EQ(lines_.size(), 3u);
  }
  std::vector<Wave> Generate(int stage, int seed, int& gold) {
    return gen_->GenerateWaves(lines_, info_.get(), stage, gold, seed, -1);
  }

  eng::EngineHarness h_;
  eng::Content* content_ = nullptr;
  std::shared_ptr<SuperWaveGen> gen_;
  std::shared_ptr<LevelInfo> info_;
  eng::GameObject* holder_ = nullptr;
  std::vector<EnemySpawnLine*> lines_;
};

TEST_F(TrialsContent, PropertiesOverSeedsAndStages) {
  // Enemies (every kind when there is no navigation world) may not use the east line.
  lines_[1]->canSpawnSmallGround = false;
  for (int stage : {0, 1, 2, 3, 4, 6, 8, 10})
    for (int seed = 0; seed < 25; ++seed) {
      eng::ScopedLogCapture log;
      int gold = 0, again = 0;
      const std::vector<Wave> waves = Generate(stage, seed * 7919 + stage, gold);
      // Shifts the global generator between the two runs, so that a night depending on its
      // leftover state would show up as a difference.
      for (int i = 0; i < 17; ++i) eng::Random::value();
      EXPECT_EQ(Dump(Generate(stage, seed * 7919 + stage, again)), Dump(waves));
      EXPECT_EQ(again, gold);
      ASSERT_FALSE(waves.empty()) << stage << "/" << seed;
      // These two flags switch off checks that cannot hold: with an error logged the gold may not
      // have been placed in full, and with the warning the forbidden line was used as a last
      // resort.
      const bool errors = log.Count(eng::LogLevel::Error) > 0;
      const bool warned = log.Contains("forbids its kind", eng::LogLevel::Warning);
      for (size_t w = 0; w < waves.size(); ++w) {
        int coins = 0, units = 0;
        float lowest = 1e9f;
        for (const Spawn& s : waves[w].spawns) {
          coins += s.goldCoins;
          units += s.count;
          lowest = std::min(lowest, s.delay);
          EXPECT_TRUE(std::isfinite(s.delay) && s.delay >= 0);
          EXPECT_TRUE(std::isfinite(s.interval) && s.interval >= 0);
          EXPECT_GE(s.count, 1);
          if (!warned) {
            EXPECT_NE(s.spawnLine.get(), &lines_[1]->transform());
          }
        }
        if (!errors) {
          // The field holds the second run's plan, which matches these waves because both runs
          // gave the same text.
          EXPECT_EQ(coins, gen_->_OUTgoldDroppedInNight[w]) << stage << "/" << seed;
        }
        // Nights from index 2 on stand only when they kept under the limit.
        if (w >= 2) {
          EXPECT_LE(units, gen_->maxAmountOfUnitsPerWave);
        }
        // Without spawns the minimum would still be its starting value of 1e9.
        if (!waves[w].spawns.empty()) {
          EXPECT_EQ(lowest, 0);
        }
      }
    }
}

TEST_F(TrialsContent, TheBruteStaysOutOfTheFirstNight) {
  // Unless the preselection left no kind the first night's defence allows: then the pick falls
  // back to the entry it started from.
  int fallbacks = 0;
  for (int seed = 0; seed < 60; ++seed) {
    int gold = 0;
    const std::vector<Wave> waves = Generate(0, seed, gold);
    ASSERT_FALSE(waves.empty());
    bool brute = false;
    for (const Spawn& s : waves[0].spawns) brute |= s.EnemyName() == "brute";
    if (!brute) continue;
    ++fallbacks;
    // Reads the pool and the defence power the latest Generate left behind. In a fallback the
    // whole pool asks for more defence than the first night has; one kind at or below that power
    // should have been picked instead.
    for (EternalTrialEnemy* e : gen_->shuffledEnemies)
      EXPECT_GT(e->minDefenseInvestment, gen_->_OUTDefensePower[0]) << seed;
  }
  // The fallback has to stay the exception, under a third of the sixty seeds, or the rule would
  // hardly be tested.
  EXPECT_LT(fallbacks, 20);
}

TEST_F(TrialsContent, ALineThatForbidsTheEnemyIsItsLastResortWithOneWarning) {
  eng::ScopedLogCapture log;
  SuperWaveGen gen;
  EternalTrialEnemy walker;
  walker.enemyTemplate = content_->LoadTemplate("templates/waves/test_walker.json");
  for (EnemySpawnLine* l : lines_) l->canSpawnSmallGround = false;
  lines_[1]->canSpawnSmallGround = true;
  gen.shuffledSpawns = lines_;
  int found = -1;
  // The search starts at index 2, finds it forbidden and wraps round past 0 to reach 1. The index
  // found is returned beside the line.
  EXPECT_EQ(gen.FirstPossibleSpawnFor(walker, 2, found), lines_[1]);
  EXPECT_EQ(found, 1);
  lines_[1]->canSpawnSmallGround = false;
  // With no line allowing the walker, the search gives back the line it started from.
  EXPECT_EQ(gen.FirstPossibleSpawnFor(walker, 2, found), lines_[2]);
  // A start index beyond the list wraps as well: 4 modulo 3 lines is 1.
  EXPECT_EQ(gen.FirstPossibleSpawnFor(walker, 4, found), lines_[1]);
  EXPECT_EQ(found, 1);
  int warnings = 0;
  for (const eng::LogEntry& e : log.entries) warnings += e.level == eng::LogLevel::Warning;
  // Two searches ended in the last resort and one warning is expected, so the message is not
  // repeated for the same generator.
  EXPECT_EQ(warnings, 1);
}

TEST_F(TrialsContent, TheGroundGuaranteeKeepsAWalker) {
  auto set = std::make_shared<EternalTrialEnemySet>();
  for (const char* t : {"templates/waves/test_flyer.json", "templates/waves/test_walker.json",
                        "templates/waves/test_flyer.json"}) {
    set->enemies.emplace_back();
    set->enemies.back().enemyTemplate = content_->LoadTemplate(t);
  }
  SuperWaveGen gen;
  gen.enemySet = set;
  eng::SeededRandom rng(4);
  // The addresses are taken once the set is complete, since adding entries could move the earlier
  // ones.
  for (EternalTrialEnemy& e : set->enemies) gen.shuffledEnemies.push_back(&e);
  gen.settingEnemyPreselection = SuperWaveGen::EEnemyPreselection::FlyingOnly;
  gen.RemoveInvalidEnemiesFromShuffeledEnemeisAndShuffle(gen.removedEnemies, rng);
  // FlyingOnly takes the walker out and the guarantee puts it back, so the pool has three again.
  // It still stands in the list of removed enemies, which records what the filter took out.
  EXPECT_EQ(gen.shuffledEnemies.size(), 3u);
  EXPECT_EQ(gen.removedEnemies, std::vector<EternalTrialEnemy*>{&set->enemies[1]});
  // With no walker left anywhere nothing can be added.
  gen.shuffledEnemies = {&set->enemies[0], &set->enemies[2]};
  gen.settingEnemyPreselection = SuperWaveGen::EEnemyPreselection::NoFlying;
  gen.RemoveInvalidEnemiesFromShuffeledEnemeisAndShuffle(gen.removedEnemies, rng);
  EXPECT_TRUE(gen.shuffledEnemies.empty());
  // The list holds the two flyers and no longer the walker from the first call, so a call starts
  // it anew. That is also why the guarantee finds no walker to bring back.
  EXPECT_EQ(gen.removedEnemies.size(), 2u);
}

TEST_F(TrialsContent, PinnedForSeed12345) {
  // Night 0 of stage 0, checked by hand: MediumEcoStart (13, +2 drawn: 15 gold), drop rate 0,
  // minimum 11 and maximum equal to it, so 11 gold; VulnerableToSplashOnly removes every kind
  // and the ground guarantee brings the raider back; all three lines; a medium flow of 15.70 s
  // (x 1.2617); three lines with no authored relationship, 0.9 x 0.98; stage 0 x 0.6944; with
  // defence power 6 the budget is 23 x 1.2617 x 0.882 x 0.6944 = 17.77, so 5.92 per line, 6
  // raiders on each and the gold 4, 4, 3; ThreeWaves splits each into parts of 2 released over
  // 1.57 s, starting 7.07 s apart.
  int gold = 0;
  const std::vector<Wave> stage0 = Generate(0, 12345, gold);
  std::ostringstream meta;
  meta << gold;
  // The settings are read before the stage 4 call further down, which draws them again on the same
  // generator.
  for (int v : {static_cast<int>(gen_->settingEStartingGold),
                static_cast<int>(gen_->settingEEnemyGoldDropRate),
                static_cast<int>(gen_->settingEMinimumGoldGainPerNight),
                static_cast<int>(gen_->settingEMaximumGoldGainPerNight),
                static_cast<int>(gen_->settingEnemyPreselection),
                static_cast<int>(gen_->settingEnemiesToSpawn),
                static_cast<int>(gen_->settingSpawnToPick),
                static_cast<int>(gen_->settingSpawnInDuration),
                static_cast<int>(gen_->settingEliteMode),
                static_cast<int>(gen_->settingESpawnInType),
                static_cast<int>(gen_->settingEDistributeDifficulty),
                static_cast<int>(gen_->settingEFinalWaveBonus)})
    meta << " " << v;
  // The first number is the gold and the twelve after it are the settings in the order above. A
  // changed draw order shows up here before the long wave texts have to be compared.
  EXPECT_EQ(meta.str(), "15 1 0 4 0 11 3 9 2 0 2 4 0");
  // A line's first part keeps its place and the later parts are appended, so the three openers
  // come first. An uneven count gives the extra enemy to the earliest parts: in night 1 the seven
  // raiders of the west line go 3, 2, 2. A part lasts 1.163 s there, which makes one gap of
  // 1.16344 s for two enemies and two gaps of 0.581721 s for three.
  EXPECT_EQ(Dump(stage0), R"(night 0 x1
  raider Spawn Line West 2 1.57034 0 2
  raider Spawn Line East 2 1.57034 0 2
  raider Spawn Line North 2 1.57034 0 1
  raider Spawn Line West 2 1.57034 7.06651 1
  raider Spawn Line West 2 1.57034 14.133 1
  raider Spawn Line East 2 1.57034 7.06651 1
  raider Spawn Line East 2 1.57034 14.133 1
  raider Spawn Line North 2 1.57034 7.06651 1
  raider Spawn Line North 2 1.57034 14.133 1
night 1 x1
  raider Spawn Line West 3 0.581721 0 2
  raider Spawn Line East 3 0.581721 0 2
  raider Spawn Line North 3 0.581721 0 1
  raider Spawn Line West 2 1.16344 5.23548 1
  raider Spawn Line West 2 1.16344 10.471 1
  raider Spawn Line East 3 0.581721 5.23548 1
  raider Spawn Line East 2 1.16344 10.471 1
  raider Spawn Line North 2 1.16344 5.23548 1
  raider Spawn Line North 2 1.16344 10.471 1
night 2 x1
  raider Spawn Line North 4 0.414467 0 1
  raider Spawn Line West 4 0.414467 0 2
  raider Spawn Line East 4 0.414467 0 2
  raider Spawn Line North 3 0.6217 5.5953 1
  raider Spawn Line North 3 0.6217 11.1906 1
  raider Spawn Line West 3 0.6217 5.5953 1
  raider Spawn Line West 3 0.6217 11.1906 1
  raider Spawn Line East 4 0.414467 5.5953 1
  raider Spawn Line East 4 0.414467 11.1906 1
night 3 x1
  raider Spawn Line North 5 0.411048 0 0
  raider Spawn Line East 5 0.411048 0 0
  raider Spawn Line West 5 0.411048 0 0
  raider Spawn Line North 5 0.411048 7.39887 0
  raider Spawn Line North 4 0.548064 14.7977 0
  raider Spawn Line East 4 0.548064 7.39887 0
  raider Spawn Line East 4 0.548064 14.7977 0
  raider Spawn Line West 5 0.411048 7.39887 0
  raider Spawn Line West 4 0.548064 14.7977 0
)");
  // The table covers all eight kinds, not just the raider picked. A kind either keeps its value or
  // takes the common factor 0.97624. The reduced value is what buys enemies: 5.92 per line / 0.976
  // = 6.07, hence 6 raiders.
  EXPECT_EQ(gen_->ReturnDebugInfoAboutWave(0), R"(23 Base Difficulty from Expected Defense Gold Spent (6 Defense Power)
1.2617227x From spawn duration (15.70336 sec)
0.8819999x From count (3 spawns and average relationship strength of 0.8999999)
1x From spawn difficulty (e.g. proximity to base).
1x From final night difficulty bonus.
0.6944444x From current stage (stage 0).
---------------
raider difficulty reduced from 1 to 0.97623867
archer difficulty reduced from 1.3 to 1.3
runner difficulty reduced from 0.8 to 0.78099096
brute difficulty reduced from 4 to 3.9049547
bomber difficulty reduced from 1.5 to 1.5
gravecaller difficulty reduced from 2 to 1.9524773
vampire difficulty reduced from 1.8 to 1.7572296
catapult difficulty reduced from 5.5 to 5.5
)");
  const std::vector<Wave> stage4 = Generate(4, 12345, gold);
  // 13 is the medium start without any spread, since high begins at 16 and a low start is ruled
  // out from stage 4 on.
  EXPECT_EQ(gold, 13);
  // Stage 4 has ten nights. The last one lasts 90.05 s: 81 gaps of 1.11172 s for the northern
  // raiders and 12 gaps of 7.50411 s for the elites. The northern vampires start halfway, at 45.02
  // s, and take a quarter of the time, 46 x 0.489398 = 22.51 s. At six to one, the 13 elites stand
  // for about 78 raiders, and the last night drops no gold.
  EXPECT_EQ(Dump(stage4), R"(night 0 x1
  raider Spawn Line West 5 0.647321 0 2
  raider Spawn Line East 5 0.647321 0 2
  raider Spawn Line North 5 0.647321 0 2
  raider Spawn Line West 5 0.647321 11.6518 1
  raider Spawn Line West 4 0.863095 23.3036 1
  raider Spawn Line East 5 0.647321 11.6518 1
  raider Spawn Line East 4 0.863095 23.3036 1
  raider Spawn Line North 5 0.647321 11.6518 1
  raider Spawn Line North 4 0.863095 23.3036 1
night 1 x1
  raider Spawn Line West 5 0.0394011 0 2
  raider Spawn Line East 5 0.0394011 0 2
  raider Spawn Line North 5 0.0394011 0 2
  raider Spawn Line West 4 0.0525347 0.709219 1
  raider Spawn Line West 4 0.0525347 1.41844 1
  raider Spawn Line East 4 0.0525347 0.709219 1
  raider Spawn Line East 4 0.0525347 1.41844 1
  raider Spawn Line North 4 0.0525347 0.709219 1
  raider Spawn Line North 4 0.0525347 1.41844 1
night 2 x1
  raider Spawn Line North 6 0.234642 0 2
  raider Spawn Line West 6 0.234642 0 2
  raider Spawn Line East 7 0.195535 0 2
  raider Spawn Line North 6 0.234642 5.27945 1
  raider Spawn Line North 6 0.234642 10.5589 1
  raider Spawn Line West 6 0.234642 5.27945 1
  raider Spawn Line West 6 0.234642 10.5589 1
  raider Spawn Line East 6 0.234642 5.27945 1
  raider Spawn Line East 6 0.234642 10.5589 1
night 3 x1
  raider Spawn Line North 6 0.04 0 2
  raider Spawn Line East 6 0.04 0 2
  raider Spawn Line West 6 0.04 0 2
  raider Spawn Line North 5 0.05 0.9 1
  raider Spawn Line North 5 0.05 1.8 1
  raider Spawn Line East 5 0.05 0.9 1
  raider Spawn Line East 5 0.05 1.8 1
  raider Spawn Line West 5 0.05 0.9 1
  raider Spawn Line West 5 0.05 1.8 1
night 4 x1
  raider Spawn Line East 6 0.04 0 2
  raider Spawn Line North 7 0.0333333 0 2
  raider Spawn Line West 7 0.0333333 0 2
  raider Spawn Line East 6 0.04 0.9 1
  raider Spawn Line East 6 0.04 1.8 1
  raider Spawn Line North 6 0.04 0.9 1
  raider Spawn Line North 6 0.04 1.8 1
  raider Spawn Line West 6 0.04 0.9 1
  raider Spawn Line West 6 0.04 1.8 1
night 5 x1
  raider Spawn Line West 8 0.0217144 0 2
  raider Spawn Line East 7 0.0253334 0 2
  raider Spawn Line North 8 0.0217144 0 2
  raider Spawn Line West 7 0.0253334 0.684002 1
  raider Spawn Line West 7 0.0253334 1.368 1
  raider Spawn Line East 7 0.0253334 0.684002 1
  raider Spawn Line East 7 0.0253334 1.368 1
  raider Spawn Line North 7 0.0253334 0.684002 1
  raider Spawn Line North 7 0.0253334 1.368 1
night 6 x1
  raider Spawn Line West 12 0.253367 0 2
  raider Spawn Line East 12 0.253367 0 2
  raider Spawn Line North 12 0.253367 0 2
  raider Spawn Line West 12 0.253367 12.5417 1
  raider Spawn Line West 11 0.278704 25.0834 1
  raider Spawn Line East 12 0.253367 12.5417 1
  raider Spawn Line East 12 0.253367 25.0834 1
  raider Spawn Line North 12 0.253367 12.5417 1
  raider Spawn Line North 11 0.278704 25.0834 1
night 7 x1
  raider Spawn Line East 13 0.126827 0 2
  raider Spawn Line North 12 0.138357 0 2
  raider Spawn Line West 12 0.138357 0 2
  raider Spawn Line East 12 0.138357 6.84866 1
  raider Spawn Line East 12 0.138357 13.6973 1
  raider Spawn Line North 12 0.138357 6.84866 1
  raider Spawn Line North 12 0.138357 13.6973 1
  raider Spawn Line West 12 0.138357 6.84866 1
  raider Spawn Line West 12 0.138357 13.6973 1
night 8 x1
  raider Spawn Line East 15 0.0498896 0 2
  raider Spawn Line West 14 0.0537273 0 2
  raider Spawn Line North 14 0.0537273 0 2
  raider Spawn Line East 14 0.0537273 3.14305 1
  raider Spawn Line East 14 0.0537273 6.28609 1
  raider Spawn Line West 14 0.0537273 3.14305 1
  raider Spawn Line West 13 0.0582046 6.28609 1
  raider Spawn Line North 14 0.0537273 3.14305 1
  raider Spawn Line North 13 0.0582046 6.28609 1
night 9 x1
  raider Spawn Line North 82 1.11172 0 0
  raider Spawn Line West 13 7.50411 0 0 elite
  vampire Spawn Line North 47 0.489398 45.0247 0
  vampire Spawn Line East 46 2.0011 0 0
)");
}

}  // namespace
}  // namespace vostamar

/*
 * Plans a whole level in passes: it chooses the level's enemies, simulates the economy, makes one
 * draft per simulated night and then completes the drafts before turning them into waves. The
 * order of the passes matters, because counts come from shares, the unit limit changes the counts,
 * and the lines divide the final counts. Draws come from a seeded generator and from the global
 * one, reset with the same seed, so adding, removing or moving a draw changes what follows it.
 */
#include "waves/eternal_trials/season_two_wave_gen.h"

#include <algorithm>
#include <cmath>

#include "core/levels/level_info.h"
#include "core/utils/randomize_extensions_for_lists.h"
#include "engine/content/fields.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "waves/eternal_trials/economy_simulator.h"

namespace vostamar {

namespace {
constexpr int kEnemyDraws = 2000;
constexpr int kEconomyTries = 100;
constexpr float kDropRate = 0.2f;
constexpr int kMinDrops = 3, kMaxDrops = 40;
constexpr float kLastNight = 1.15f;
constexpr int kMaxTypes = 5;
constexpr int kEliteFrom = 10, kEliteSize = 6, kFasterFrom = 20, kFasterRounds = 10;
}  // namespace

void SeasonTwoWaveGen::Describe(eng::Fields<SeasonTwoWaveGen>& f) {
  f.Field("enemySet", &SeasonTwoWaveGen::enemySet);
  f.Field("maxAmountOfUnitsPerWave", &SeasonTwoWaveGen::maxAmountOfUnitsPerWave);
}

SeasonTwoWaveGen::StageRow SeasonTwoWaveGen::Row(int stage) {
  StageRow r;
  switch (stage) {
    case 0: r = {4, 3, 0.7f}; break;
    case 1: r = {4, 4, 0.85f}; break;
    case 2: r = {5, 5, 1.0f}; break;
    case 3: r = {6, 7, 1.2f}; break;
    case 4: r = {7, 8, 1.44f}; break;
    // Continues the powers of 1.2 that stages 3 and 4 already follow: 1.2, 1.44, then 1.728 at
    // stage 5. A negative stage lands here too.
    default: r = {8, 10, std::pow(1.2f, static_cast<float>(stage - 2))}; break;
  }
  // The caps are set after the switch because each case assigns a whole row and would overwrite
  // them.
  if (stage < 4) {
    r.flyingCap = 0.65f;
    r.flavourCap = 0.65f;
  } else {
    r.flyingCap = 0.5f;
    r.flavourCap = 0.4f;
  }
  return r;
}

// Flat at 11 below a multiplier of 1, then proportional to it up to 19.25, where the multiplier's
// effect on the base stops at 1.75.
float SeasonTwoWaveGen::Base(float m) { return m < 1 ? 11.0f : 11.0f * std::min(m, 1.75f); }

// Stage 0 is lowered by the same tenth on each night and stage 1 stays level. From stage 2 the
// growth compounds from night 0, by 1% a night at stage 2 and up to 5% from stage 6 on. Night 4 of
// stage 3 gets 1.02 to the power 4, about 1.08.
float SeasonTwoWaveGen::NightGrowth(int stage, int night) {
  if (stage < 0 || stage == 1) return 1;
  if (stage == 0) return 0.9f;
  const float rate = 1.0f + 0.01f * static_cast<float>(std::min(stage, 6) - 1);
  return std::pow(rate, static_cast<float>(night));
}

// At stage 2, night 0, a dp of 5 gives 11 + 1 * 2 * 5 = 21; were it also the last night, it would
// be 24.15.
float SeasonTwoWaveGen::TargetDifficulty(int stage, int night, int nightCount, int dp) {
  const float m = Row(stage).multiplier;
  float t = (Base(m) + m * 2.0f * static_cast<float>(dp)) * NightGrowth(stage, night);
  if (night == nightCount - 1) t *= kLastNight;
  return t;
}

// Lowers the counts in entry order and keeps units in step, stopping once the limit is met. The
// first pass merges six into one elite: 20 become 3, and 15 become 2 because 2.5 rounds to even.
// The limit can still be exceeded afterwards, since entries below 10 are left alone.
void SeasonTwoWaveGen::KeepUnderUnitLimit(WaveDraft& d, int& units, int limit) {
  for (size_t i = 0; i < d.enemyCountForEnemy.size() && units > limit; ++i) {
    int& c = d.enemyCountForEnemy[i];
    if (c < kEliteFrom) continue;
    const int merged = RoundHalfToEven(static_cast<double>(c) / kEliteSize);
    units += merged - c;
    c = merged;
    d.eliteEnemies[i] = true;
  }
  // Reached with work to do only after each entry of 10 or more has been merged, so just those
  // that began with 117 or more (19.5 rounds to 20) still qualify. Each cut takes about a quarter,
  // 24 to 18, and doubles that entry's spawn-in speed value.
  for (int round = 0; round < kFasterRounds && units > limit; ++round)
    for (size_t i = 0; i < d.enemyCountForEnemy.size() && units > limit; ++i) {
      int& c = d.enemyCountForEnemy[i];
      if (c < kFasterFrom) continue;
      const int fewer = RoundHalfToEven(static_cast<double>(c) * 0.75);
      units += fewer - c;
      c = fewer;
      d.spawnInSpeedForEnemy[i] *= 2;
    }
}

// An enemy's first night uses one of its lines, its second two, and so on up to the number it has:
// with three lines, 1, 2, 3, 3. The lines are taken from the front of a fixed order, so later
// nights keep the earlier lines and add to them.
void SeasonTwoWaveGen::AssignLines(std::vector<WaveDraft>& drafts,
                                   const std::vector<EternalTrialEnemy*>& level,
                                   const std::vector<std::vector<EnemySpawnLine*>>& lines) {
  std::vector<int> appearances(level.size(), 0);
  for (WaveDraft& d : drafts) {
    d.enemySpawnLines.assign(d.enemiesToEncounter.size(), {});
    d.enemiesPerSpawnLine.assign(d.enemiesToEncounter.size(), {});
    for (size_t e = 0; e < d.enemiesToEncounter.size(); ++e) {
      const size_t at = static_cast<size_t>(
          std::find(level.begin(), level.end(), d.enemiesToEncounter[e]) - level.begin());
      // An enemy that is not in the level list keeps the empty line lists assigned above.
      if (at >= level.size()) continue;
      const std::vector<EnemySpawnLine*>& own = lines[at];
      const size_t want = static_cast<size_t>(1 + appearances[at]);
      ++appearances[at];
      const size_t take = std::min(want, own.size());
      d.enemySpawnLines[e].assign(own.begin(), own.begin() + static_cast<std::ptrdiff_t>(take));
      d.enemiesPerSpawnLine[e] =
          WaveGenUtility::DistributeEnemies(d.enemyCountForEnemy[e], static_cast<int>(take));
    }
  }
}

std::vector<Wave> SeasonTwoWaveGen::GenerateWaves(const std::vector<EnemySpawnLine*>& spawnLines,
                                                  const LevelInfo* levelInfo, int stage,
                                                  int& startingGold, int seed, int) {
  drafts_.clear();
  kinds_.Clear();
  if (!levelInfo) {
    eng::Log::Error("The season-two generator needs a level info with its virtual buildings; it "
                    "makes no nights.",
                    this);
    return {};
  }
  if (!CatalogueUsable(enemySet.get(), "The season-two generator", this)) return {};
  eng::SeededRandom rng(seed);
  // DistributeEnemies draws its weights from the global generator, so that one must start from the
  // seed as well for the nights to repeat.
  eng::Random::InitState(static_cast<uint32_t>(seed));
  // The range is 8 to 25, widened to 8 to 55 for about half the seeds up to stage 2, and 13 to 25
  // from stage 7. A replaced value has still used up its draw.
  int gold = rng.Next(8, 26);
  if (stage <= 2 && eng::Random::value() > 0.5f) gold = rng.Next(8, 56);
  if (stage >= 7) gold = rng.Next(13, 26);
  const StageRow row = Row(stage);

  // The level's enemies: draws until one is a bread-and-butter enemy needing no defence.
  std::vector<EternalTrialEnemy*> all;
  for (EternalTrialEnemy& e : enemySet->enemies) all.push_back(&e);
  std::vector<EternalTrialEnemy*> level;
  // If no draw meets the condition within the limit, the last one is used as it is.
  for (int draw = 0; draw < kEnemyDraws; ++draw) {
    level = WaveGenUtility::GetRandomElements(all, row.enemyTypes, rng);
    if (std::any_of(level.begin(), level.end(), [](const EternalTrialEnemy* e) {
          return e->group == EternalTrialEnemy::EGroup::BreadAndButter &&
                 e->minDefenseInvestment <= 0;
        }))
      break;
  }
  RandomizeExtensionsForLists::ETShuffle(level, rng);
  std::string names = "LEVEL ENEMIES: ";
  for (const EternalTrialEnemy* e : level) names += e->TemplateName() + ", ";
  eng::Log::Info(names, this);

  auto& buildings = const_cast<LevelInfo*>(levelInfo)->virtualBuildings;
  float rate = kDropRate;
  // Retries with less income until the simulation yields the row's number of nights: the drop rate
  // goes 0.2, 0.18, 0.162, and the gold falls by 1 while above 10. A match leaves the loop before
  // either changes, so startingGold is the gold of the accepted simulation.
  for (int attempt = 0; attempt < kEconomyTries; ++attempt) {
    EconomySimulator::SimulateEconomy(
        {_OUTgoldSpentOnEconomyBeforeNigh, _OUTgoldSpentOnDefenseBeforeNight,
         _OUTNetworthBeforeNight, _OUTgoldEarnedInNight, _OUTgoldDroppedInNight, _OUTBuildorder,
         _OUTDefensePower},
        buildings, gold, rate, kMinDrops, kMaxDrops, row.nights);
    if (static_cast<int>(_OUTgoldEarnedInNight.size()) == row.nights) break;
    if (gold > 10) gold -= 1;
    rate *= 0.9f;
  }
  startingGold = gold;
  // Taken from the simulation and not from the row, so that the night loop stays within the
  // simulated lists even if no attempt matched.
  const int n = static_cast<int>(_OUTgoldEarnedInNight.size());
  const int count = static_cast<int>(level.size());
  int cursorA = eng::Random::Range(0, count);
  int cursorB = eng::Random::Range(0, count);

  for (int i = 0; i < n; ++i) {
    WaveDraft d;
    d.targetDifficulty =
        TargetDifficulty(stage, i, n, _OUTDefensePower[static_cast<size_t>(i)]);
    d.defenseGoldSpent = _OUTgoldSpentOnDefenseBeforeNight[static_cast<size_t>(i)];
    d.goldToDropAtNight = _OUTgoldDroppedInNight[static_cast<size_t>(i)];
    // Early nights hold few kinds: with four level enemies the bound runs 1, 2, 3, 3. The stage
    // rules below may then redraw k or raise it to at least 2.
    const int bound = std::max(1, std::min(i + 1, count - 1));
    int k = std::clamp(eng::Random::Range(1, bound + 1), 1, kMaxTypes);
    if (stage >= 3 && i == 0) k = eng::Random::Range(1, 3);
    if (stage >= 6 && i <= 1) {
      k = eng::Random::Range(1, 4);
      if (rng.NextDouble() < 0.5) k = std::max(k, 2);
    } else if (stage >= 1 && rng.NextDouble() < 0.5) {
      k = std::max(k, 2);
    }
    d.PickEnemies(level, cursorA, cursorB, k);
    drafts_.push_back(std::move(d));
  }

  // Runs parallel to level, which AssignLines relies on. Each list is shuffled once for the whole
  // level, not per night.
  std::vector<std::vector<EnemySpawnLine*>> lines(level.size());
  for (size_t e = 0; e < level.size(); ++e) {
    lines[e] = PossibleLinesFor(kinds_.Of(*level[e]), spawnLines);
    RandomizeExtensionsForLists::ETShuffle(lines[e], rng);
  }
  for (WaveDraft& d : drafts_) d.AllocateShares(row.flyingCap, row.flavourCap);
  for (WaveDraft& d : drafts_) {
    int units = d.CountsFromShares();
    KeepUnderUnitLimit(d, units, maxAmountOfUnitsPerWave);
  }
  AssignLines(drafts_, level, lines);
  std::vector<Wave> waves;
  for (WaveDraft& d : drafts_) {
    // Duration grows more slowly than difficulty: a target of 25 gives 5 and 100 gives 10. The
    // floor of 0 keeps a negative target from producing NaN.
    d.waveDuration = std::sqrt(std::max(0.0f, d.targetDifficulty));
    waves.push_back(d.ToWave(this));
  }
  return waves;
}

}  // namespace vostamar

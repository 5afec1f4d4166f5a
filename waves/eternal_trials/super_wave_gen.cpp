/*
 * Turns a stage number and a seed into the nights of one run. One generation draws its settings,
 * lets the economy simulator give defence power and dropped gold per night, and then builds the
 * nights in ascending order. A night picks enemies, gives them spawn lines, computes a difficulty
 * budget, converts it into counts and gold, and finally makes, merges and times the spawns. The
 * steps hand data on through the temp fields of the catalogue's own enemy entries, so they must
 * run in this order and two generations must not share a catalogue at the same time. Counter-tag
 * totals carry over from night to night and make countered enemies cheaper later on.
 */
#include "waves/eternal_trials/super_wave_gen.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "core/levels/level_info.h"
#include "core/utils/randomize_extensions_for_lists.h"
#include "engine/content/fields.h"
#include "engine/core/log.h"
#include "waves/eternal_trials/economy_simulator.h"
#include "waves/eternal_trials/eternal_trials_run_manager.h"
#include "waves/eternal_trials/wave_draft.h"
#include "waves/wave_info.h"

namespace vostamar {

namespace {
using ETag = TagManager::ETag;

// Indexed directly by settingEEnemyGoldDropRate cast to int, so order and length must follow that
// enum. The tables below work the same way with their own settings.
constexpr float kDropRates[] = {0, 0.05625f, 0.1125f, 0.225f};
constexpr int kMinGold[] = {2, 4, 6, 8, 11};
// Multiplies the minimum gold to get the maximum. The unlimited setting is tested before the
// lookup and therefore has no entry here.
constexpr int kMaxGoldFactor[] = {1, 2, 3, 4};
constexpr int kUnlimitedGold = 10000000;
// The stage factor is this to the power of stage - 2, which makes stage 2 the neutral stage with
// factor 1.
constexpr float kStageStep = 1.2f;
constexpr float kStagePastFive = 0.3f;
constexpr float kLineCountFactor = 0.98f;
constexpr float kFinalNightFactor = 1.05f;
// Provisional: every treatment in TimeSpawns sets the interval again, once the final counts are
// known.
constexpr float kSpawnInterval = 0.2f;
// Used for spawns of fewer than two units, where dividing a duration by count - 1 would divide by
// zero.
constexpr float kSingleInterval = 0.02f;
// How many normal units one elite replaces.
constexpr int kEliteSize = 6;
/// D from which a spawn's treatment may be drawn at random.
constexpr float kRandomTreatmentDuration = 45;

/// The shortest decimal text that reads back to the same float (46.5, 31, 1.05).
std::string Num(float v) {
  // to_chars writes no terminating zero, so the string is built from the range up to r.ptr. The
  // shortest form of a float fits easily in 32 characters.
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

template <class T>
bool Contains(const std::vector<T>& list, const T& v) {
  return std::find(list.begin(), list.end(), v) != list.end();
}

// True for the modes in which ChooseEnemies reshuffles the enemies each night. The fixed modes
// keep one order and so tend to bring back the same enemies.
bool IsVarietyEnemyMode(SuperWaveGen::EEnemyTypesMode m) {
  using M = SuperWaveGen::EEnemyTypesMode;
  return m == M::VarietyMonobattle_4 || m == M::VarietyDuobattle_12 ||
         m == M::VarietyTriobattle_10 || m == M::VarietyGrowbattle_16;
}
}  // namespace

void SuperWaveGen::Describe(eng::Fields<SuperWaveGen>& f) {
  f.Field("enemySet", &SuperWaveGen::enemySet);
  f.Field("maxAmountOfUnitsPerWave", &SuperWaveGen::maxAmountOfUnitsPerWave);
  f.Field("randomizeEconomySettings", &SuperWaveGen::randomizeEconomySettings);
  f.Field("randomizeEnemiesAndSpanws", &SuperWaveGen::randomizeEnemiesAndSpanws);
  f.Field("counterableTags", &SuperWaveGen::counterableTags);
}

// An out-of-range stage is warned about and pulled to the nearest bound instead of being refused,
// so -1 gives the nights of stage 0.
int SuperWaveGen::ClampedStage(int stage, const eng::Object* context) {
  const int clamped = std::clamp(stage, 0, EternalTrialsRunManager::kMaxStage);
  if (clamped != stage)
    eng::Log::Warning("Stage " + std::to_string(stage) + " is outside 0 to " +
                          std::to_string(EternalTrialsRunManager::kMaxStage) +
                          "; the nights are generated for stage " + std::to_string(clamped) + ".",
                      context);
  return clamped;
}

// Checks the input, then calls GenerateOnce until a generation goes through. startingGold is
// written only by a generation that completes; after an early return the caller's value is
// unchanged.
std::vector<Wave> SuperWaveGen::GenerateWaves(const std::vector<EnemySpawnLine*>& spawnLines,
                                              const LevelInfo* levelInfo, int stage,
                                              int& startingGold, int seed,
                                              int waveCountOverride) {
  if (!levelInfo || spawnLines.empty()) {
    eng::Log::Error(std::string("The super wave generator needs ") +
                        (!levelInfo ? "a level info" : "at least one spawn line") +
                        "; it makes no nights.",
                    this);
    return {};
  }
  if (!CatalogueUsable(enemySet.get(), "The super wave generator", this)) return {};
  stage = ClampedStage(stage, this);
  // A failed night from index 2 on repeats the whole generation from the same seed with fewer
  // nights; the count falls every time, so this ends.
  for (;;) {
    // Stays 0 unless a night asks for a restart. If night 5 fails it comes back as 4, so the next
    // pass makes nights 0 to 3 and night 3 becomes the final one.
    int restartWith = 0;
    std::vector<Wave> waves =
        GenerateOnce(spawnLines, *levelInfo, stage, startingGold, seed, waveCountOverride,
                     restartWith);
    if (restartWith < 1) return waves;
    waveCountOverride = restartWith;
  }
}

// One full attempt. Two random streams are seeded from the same seed: rng drives the shuffles, and
// the global eng::Random gives single values. The result depends on the order of draws, so adding,
// removing or moving one changes what a given seed produces from there on.
std::vector<Wave> SuperWaveGen::GenerateOnce(const std::vector<EnemySpawnLine*>& spawnLines,
                                             const LevelInfo& levelInfo, int stage,
                                             int& startingGold, int seed, int waveCountOverride,
                                             int& restartWith) {
  eng::SeededRandom rng(seed);
  eng::Random::InitState(static_cast<uint32_t>(seed));
  // Points to a local object, so both exits below must set it back to null before rng goes out of
  // scope.
  rng_ = &rng;
  kinds_.Clear();
  warnedLineFallback_ = false;
  RandomizeAllMetaParameters(stage);
  tagsCountered.assign(counterableTags.size(), 0.0f);
  // The working values were lowered by the counter tags of an earlier generation. Without this
  // reset a restart would begin with enemies that are already cheap.
  for (EternalTrialEnemy& e : enemySet->enemies) e.difficultyValueTemp = e.difficultyValue;

  // Stage 3 gives 9 nights. Stages 0 to 2 use the next line instead: 3 or 4 nights at stage 0, 5
  // or 6 at stage 1, and 7 or 8 at stage 2.
  int nights = stage + 6;
  if (stage <= 2) nights = (eng::Random::value() <= 0.5f ? 4 : 3) + 2 * stage;
  // Applied after the draw above, so a restart with fewer nights uses up the same random values
  // and gets the same gold settings as the first attempt.
  if (waveCountOverride >= 1) nights = waveCountOverride;

  const int gold = 8 + 5 * static_cast<int>(settingEStartingGold) + eng::Random::Range(-2, 3);
  const float dropRate = kDropRates[static_cast<int>(settingEEnemyGoldDropRate)];
  int minGold = kMinGold[static_cast<int>(settingEMinimumGoldGainPerNight)];
  if (eng::Random::value() <= 0.5f) minGold += 1;
  // Derived from the minimum after its possible increase: a minimum of 6 raised to 7, with factor
  // 3, gives a maximum of 21.
  const int maxGold =
      settingEMaximumGoldGainPerNight == EMaximumGoldGainPerNight::MaxGoldUnlimited
          ? kUnlimitedGold
          : minGold * kMaxGoldFactor[static_cast<int>(settingEMaximumGoldGainPerNight)];
  // The simulation works on the level's own entries (their working values change).
  auto& buildings = const_cast<LevelInfo&>(levelInfo).virtualBuildings;
  // Fills the _OUT vectors, which the rest of the generation reads by night index. Settings and
  // night count must be final before this call.
  EconomySimulator::SimulateEconomy(
      {_OUTgoldSpentOnEconomyBeforeNigh, _OUTgoldSpentOnDefenseBeforeNight,
       _OUTNetworthBeforeNight, _OUTgoldEarnedInNight, _OUTgoldDroppedInNight, _OUTBuildorder,
       _OUTDefensePower},
      buildings, gold, dropRate, minGold, maxGold, nights);
  // The number of nights really simulated, not the number asked for, sizes the per-night lists and
  // decides which night is the final one.
  const int n = static_cast<int>(_OUTgoldEarnedInNight.size());
  targetDifficultyInNight.assign(static_cast<size_t>(n), 0.0f);
  difficultyContributionsInNight.assign(static_cast<size_t>(n), {});

  shuffledEnemies.clear();
  for (EternalTrialEnemy& e : enemySet->enemies) shuffledEnemies.push_back(&e);
  // Runs once per generation, after the settings are drawn, because the preselection decides which
  // enemies are left for the nights.
  RemoveInvalidEnemiesFromShuffeledEnemeisAndShuffle(removedEnemies, rng);
  // A copy of the pointers, so later shuffles do not disturb the caller's order.
  shuffledSpawns = spawnLines;
  RandomizeExtensionsForLists::ETShuffle(shuffledSpawns, rng);

  std::vector<Wave> waves;
  for (int w = 0; w < n; ++w) {
    bool success = false;
    waves.push_back(GenerateWave(w, waves, stage, success, w == n - 1, rng));
    // Nights 0 and 1 stand even when they exceed the unit limit. A restart from them would ask for
    // fewer than one night, which GenerateWaves reads as no restart.
    if (w >= 2 && !success) {
      restartWith = w - 1;
      rng_ = nullptr;
      return {};
    }
  }
  startingGold = gold;
  rng_ = nullptr;
  return waves;
}

// Joins the lines logged for one night, one per row. An index outside the last generation gives an
// empty text.
std::string SuperWaveGen::ReturnDebugInfoAboutWave(int wave) {
  if (wave < 0 || wave >= static_cast<int>(difficultyContributionsInNight.size())) return "";
  std::string text;
  for (const std::string& line : difficultyContributionsInNight[static_cast<size_t>(wave)])
    text += line + "\n";
  return text;
}

// Draws one value for each setting and then replaces those that do not suit the stage. The stage
// rules draw nothing themselves, so they can change without shifting the random stream.
void SuperWaveGen::RandomizeAllMetaParameters(int stage) {
  settingEStartingGold = GetRandomEnumValue<EStartingGold>();
  if (stage >= 4 && settingEStartingGold == EStartingGold::LowEcoStart)
    settingEStartingGold = EStartingGold::MediumEcoStart;
  settingEEnemyGoldDropRate = GetRandomEnumValue<EEnemyGoldDropRate>();
  settingEMinimumGoldGainPerNight = GetRandomEnumValue<EMinimumGoldGainPerNight>();
  settingEMaximumGoldGainPerNight = GetRandomEnumValue<EMaximumGoldGainPerNight>();
  settingEnemyPreselection = GetRandomEnumValueWithDistribution<EEnemyPreselection>();
  settingEnemiesToSpawn = GetRandomEnumValueWithDistribution<EEnemyTypesMode>();
  settingSpawnToPick = GetRandomEnumValueWithDistribution<ESpawnSelectMode>();
  settingSpawnInDuration = GetRandomEnumValue<ESpawnInDuration>();
  settingESpawnInType = GetRandomEnumValue<ESpawnInType>();
  settingEliteMode = GetRandomEnumValueWithDistribution<EElitMode>();
  settingEFinalWaveBonus = GetRandomEnumValue<EFinalWaveBonus>();
  settingEDistributeDifficulty = GetRandomEnumValueWithDistribution<EDistributeDifficulty>();
  // The first stages stay plain: no final-night bonus, no long or random durations, and elites
  // only where the unit limit forces a merge. Stage 2 keeps just the elite rule.
  if (stage <= 1) {
    settingEFinalWaveBonus = EFinalWaveBonus::None;
    if (settingSpawnInDuration == ESpawnInDuration::RandomFlow)
      settingSpawnInDuration = ESpawnInDuration::MediumFlow;
    if (settingSpawnInDuration == ESpawnInDuration::LongFlow)
      settingSpawnInDuration = ESpawnInDuration::ShortFlow;
    settingEliteMode = EElitMode::OnlyToPreventOverpopulation_7;
  } else if (stage == 2) {
    settingEliteMode = EElitMode::OnlyToPreventOverpopulation_7;
  } else if (stage >= 6) {
    // Late stages lose the settings that make a run lopsided: strongly random shares, one fixed
    // line for the whole run, and nights with a single enemy type.
    if (settingEDistributeDifficulty == EDistributeDifficulty::VeryRandom)
      settingEDistributeDifficulty = EDistributeDifficulty::SlightlyRandom;
    if (settingSpawnToPick == ESpawnSelectMode::OneFixedRandom_1)
      settingSpawnToPick = ESpawnSelectMode::OneVarietyRandom_2;
    if (settingEnemiesToSpawn == EEnemyTypesMode::VarietyMonobattle_4)
      settingEnemiesToSpawn = EEnemyTypesMode::VarietyDuobattle_12;
    if (settingEnemiesToSpawn == EEnemyTypesMode::FixedMonobattle_1)
      settingEnemiesToSpawn = EEnemyTypesMode::FixedDuobattle_8;
  }
}

// Shuffles first and filters second, so the removed list is in random order too and the ground
// enemy put back at the end is a random one.
void SuperWaveGen::RemoveInvalidEnemiesFromShuffeledEnemeisAndShuffle(
    std::vector<EternalTrialEnemy*>& removed, eng::SeededRandom& rng) {
  RandomizeExtensionsForLists::ETShuffle(shuffledEnemies, rng);
  removed.clear();
  using P = EEnemyPreselection;
  if (settingEnemyPreselection == P::RemoveRandoms_10) {
    RemoveRandomInstances(shuffledEnemies, rng);
  } else if (settingEnemyPreselection != P::All_10) {
    // Which entries go: a tag, and whether having it (true) or lacking it (false) removes.
    ETag tag = ETag::Flying;
    bool removeWhenTagged = true;
    switch (settingEnemyPreselection) {
      case P::NoFlying: tag = ETag::Flying; break;
      case P::FlyingOnly: tag = ETag::Flying, removeWhenTagged = false; break;
      case P::MonstersOnly: tag = ETag::Monster, removeWhenTagged = false; break;
      case P::NoMonsters: tag = ETag::Monster; break;
      case P::MeleeOnly: tag = ETag::MeeleFighter, removeWhenTagged = false; break;
      case P::RangedOnly: tag = ETag::RangedFighter, removeWhenTagged = false; break;
      case P::NoSiege: tag = ETag::SiegeWeapon; break;
      case P::FastOnly: tag = ETag::FastMoving, removeWhenTagged = false; break;
      case P::NoFast: tag = ETag::FastMoving; break;
      case P::VulnerableToSplashOnly:
        tag = ETag::NaturallyVulnerableToSplash, removeWhenTagged = false;
        break;
      case P::NoVulnerableToSplash: tag = ETag::NaturallyVulnerableToSplash; break;
      default: break;
    }
    // Walks backwards so that erasing an entry does not move those still to be looked at. An enemy
    // goes when having the tag equals removeWhenTagged: under FlyingOnly that is false, so an
    // enemy without the Flying tag is removed.
    for (size_t i = shuffledEnemies.size(); i-- > 0;) {
      if (KindsOf(*shuffledEnemies[i]).RootHas(tag) != removeWhenTagged) continue;
      removed.push_back(shuffledEnemies[i]);
      shuffledEnemies.erase(shuffledEnemies.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  // A ground enemy stays whenever the catalogue has one.
  for (EternalTrialEnemy* e : shuffledEnemies)
    if (!KindsOf(*e).flying) return;
  // The enemy put back also stays in the removed list. Code that joins both lists later has to
  // cope with meeting it twice.
  for (EternalTrialEnemy* e : removed)
    if (!KindsOf(*e).flying) {
      shuffledEnemies.push_back(e);
      RandomizeExtensionsForLists::ETShuffle(shuffledEnemies, rng);
      return;
    }
}

// Walks the shuffled list once around from startIndex and takes the first enemy whose
// minDefenseInvestment the night's defence power reaches. If none qualifies, the one at the start
// is returned anyway, so null means an empty list, and foundIndex is then left unset.
EternalTrialEnemy* SuperWaveGen::FirstPossibleEnemyForWave(int waveNr, int startIndex,
                                                           int& foundIndex) {
  const int count = static_cast<int>(shuffledEnemies.size());
  if (count == 0) return nullptr;
  const float dp = static_cast<float>(_OUTDefensePower[static_cast<size_t>(waveNr)]);
  // Wraps an index of either sign into the list: with 5 enemies, 7 becomes 2 and -1 becomes 4.
  const int start = ((startIndex % count) + count) % count;
  for (int i = 0; i < count; ++i) {
    const int at = (start + i) % count;
    if (shuffledEnemies[static_cast<size_t>(at)]->minDefenseInvestment <= dp) {
      foundIndex = at;
      return shuffledEnemies[static_cast<size_t>(at)];
    }
  }
  foundIndex = start;
  return shuffledEnemies[static_cast<size_t>(start)];
}

// Each kind the enemy has must be allowed by the line, so an enemy of two kinds needs both
// permissions.
bool SuperWaveGen::IsPossibleSpawnLineFor(const EternalTrialEnemy& enemy,
                                          const EnemySpawnLine& line) {
  const EnemyKinds& k = KindsOf(enemy);
  if (k.bigGround && !line.canSpawnBigGround) return false;
  if (k.flying && !line.canSpawnFlying) return false;
  if (k.smallGround && !line.canSpawnSmallGround) return false;
  return true;
}

// The same circular search as for enemies, over the shuffled lines. Callers pass the found index
// plus one to get the next suitable line.
EnemySpawnLine* SuperWaveGen::FirstPossibleSpawnFor(const EternalTrialEnemy& enemy,
                                                    int startIndex, int& foundIndex) {
  const int count = static_cast<int>(shuffledSpawns.size());
  if (count == 0) return nullptr;
  const int start = ((startIndex % count) + count) % count;
  for (int i = 0; i < count; ++i) {
    const int at = (start + i) % count;
    if (IsPossibleSpawnLineFor(enemy, *shuffledSpawns[static_cast<size_t>(at)])) {
      foundIndex = at;
      return shuffledSpawns[static_cast<size_t>(at)];
    }
  }
  // No line allows the enemy: it comes along the line at the start all the same, which may
  // leave it where its graph does not reach.
  if (!warnedLineFallback_) {
    // One warning per generation is enough; GenerateOnce resets the flag.
    warnedLineFallback_ = true;
    eng::Log::Warning("No spawn line allows " + enemy.TemplateName() +
                          "; it is sent along a line that forbids its kind.",
                      this);
  }
  foundIndex = start;
  return shuffledSpawns[static_cast<size_t>(start)];
}

// Returns the difficulty and unit count for one line, whichever is nearer to the target: the
// current difficulty or the best whole number of units. With a value of 2, target 7 and current 4,
// 3.5 rounds to 4 units, and 8 is nearer than 4, so the result is {8, 4}. A tie keeps the current
// count. The working value must not be zero.
std::pair<float, int> SuperWaveGen::AdjustSpawnDifficulty(const EternalTrialEnemy& et,
                                                          float targetDiff, float currentDiff) {
  const float v = et.difficultyValueTemp;
  // The target can be negative when the night is far over budget; the count then stops at 0 and
  // the line may end up empty.
  const int n = std::max(0, RoundHalfToEven(targetDiff / v));
  const float candidate = v * static_cast<float>(n);
  if (std::fabs(targetDiff - candidate) < std::fabs(targetDiff - currentDiff)) return {candidate, n};
  return {currentDiff, RoundHalfToEven(currentDiff / v)};
}

float SuperWaveGen::CalculateActualDifficulty(const EternalTrialEnemy& et) {
  float sum = 0;
  for (int count : et.tempSpawnAmount) sum += static_cast<float>(count) * et.difficultyValueTemp;
  return sum;
}

int SuperWaveGen::CalculateTotalGoldDropped(const EternalTrialEnemy& et) {
  int sum = 0;
  for (int g : et.tempDropGold) sum += g;
  return sum;
}

// Keeps gold off lines without units, since no spawn is made for them. Counts {0, 3, 0} with gold
// {2, 1, 4} become gold {0, 7, 0}. An enemy left with no units at all hands its gold to the first
// other enemy that has some.
void SuperWaveGen::AdjustGoldAllocation(EternalTrialEnemy& et,
                                        const std::vector<EternalTrialEnemy*>& enemyList) {
  auto firstWithEnemies = [](const EternalTrialEnemy& e) -> int {
    for (size_t i = 0; i < e.tempSpawnAmount.size(); ++i)
      if (e.tempSpawnAmount[i] > 0) return static_cast<int>(i);
    return -1;
  };
  const int first = firstWithEnemies(et);
  if (first >= 0) {
    for (size_t i = 0; i < et.tempSpawnAmount.size(); ++i) {
      if (et.tempSpawnAmount[i] > 0) continue;
      et.tempDropGold[static_cast<size_t>(first)] += et.tempDropGold[i];
      et.tempDropGold[i] = 0;
    }
    return;
  }
  const int gold = CalculateTotalGoldDropped(et);
  for (EternalTrialEnemy* other : enemyList) {
    if (other == &et) continue;
    const int at = firstWithEnemies(*other);
    if (at < 0) continue;
    other->tempDropGold[static_cast<size_t>(at)] += gold;
    break;
  }
  std::fill(et.tempDropGold.begin(), et.tempDropGold.end(), 0);
}

void SuperWaveGen::CalculateSpawnParameters(int enemyCount, float spawnDuration,
                                            float& lowestDelay, float& interval, float& delay) {
  interval = kSingleInterval;
  delay = 0;
  if (enemyCount > 1)
    interval = spawnDuration / static_cast<float>(enemyCount - 1);
  else
    delay = spawnDuration * eng::Random::value();
  lowestDelay = std::min(lowestDelay, delay);
}

// Cuts the spawn at index at into up to k groups spread over total seconds, each group lasting sub
// seconds. The first group reuses the entry and the others are appended, so the list grows and
// references into it may break. Returns how many were appended. added shifts the start of every
// group.
int SuperWaveGen::SplitSpawns(std::vector<Spawn>& list, size_t at, int k, float sub,
                              float& lowest, float total, float added) {
  {
    Spawn& s = list[at];
    if (s.count < 2) {
      s.interval = kSingleInterval;
      s.delay = total * eng::Random::value();
      lowest = std::min(lowest, s.delay);
      s.delay += added;
      return 0;
    }
    // A single group is a steady stream: its first unit comes at once and its last at the end of
    // total.
    if (k <= 1) {
      s.delay = 0;
      s.interval = total / static_cast<float>(s.count - 1);
      lowest = std::min(lowest, 0.0f);
      s.delay += added;
      return 0;
    }
  }
  // With no more groups than units, an even split leaves no group empty. Both values are at least
  // 2 here, so the division by parts - 1 below is valid.
  const int parts = std::min(k, list[at].count);
  const std::vector<int> counts = DistributeEvenly(list[at].count, parts);
  const std::vector<int> golds = DistributeEvenly(list[at].goldCoins, parts);
  {
    Spawn& s = list[at];
    s.interval = kSingleInterval;
    s.delay = 0;
    float d0 = 0;
    if (counts[0] > 1) {
      s.interval = sub / static_cast<float>(counts[0] - 1);
    } else {
      d0 = sub * eng::Random::value();
      s.delay = d0;
    }
    lowest = std::min(lowest, d0);
    s.delay += added;
    s.count = counts[0];
    s.goldCoins = golds[0];
  }
  // Spaces the starts so that the last group ends at total. With total 30, sub 3 and 3 groups the
  // gap is 13.5: the groups start at 0, 13.5 and 27, and the last ends at 30.
  const float gap = (total - sub) / static_cast<float>(parts - 1);
  for (int i = 1; i < parts; ++i) {
    float interval = kSingleInterval;
    float d = 0;
    if (counts[static_cast<size_t>(i)] > 1)
      interval = sub / static_cast<float>(counts[static_cast<size_t>(i)] - 1);
    else
      d = sub * eng::Random::value();
    lowest = std::min(lowest, d);
    // Taken anew on each pass, because emplace_back may have moved the elements.
    const Spawn& s = list[at];
    list.emplace_back(s.enemyTemplate, s.spawnLine, counts[static_cast<size_t>(i)], interval,
                      golds[static_cast<size_t>(i)], gap * static_cast<float>(i) + d + added,
                      s.eliteEnemies);
  }
  return parts - 1;
}

std::vector<int> SuperWaveGen::DistributeEvenly(int total, int divisions) {
  return WaveInfo::DistributeEvenly(total, divisions);
}

// Draws the night's length in seconds from the duration setting. The result feeds both the budget,
// where longer nights get more, and the timing of the spawns.
float SuperWaveGen::SpawnDuration(int waveNr, bool veryLongWave) {
  float d = 1;
  switch (settingSpawnInDuration) {
    case ESpawnInDuration::Immediate: d = 1; break;
    case ESpawnInDuration::ShortFlow: d = 5.5f + 4 * eng::Random::value(); break;
    case ESpawnInDuration::MediumFlow: d = 11.5f + 7 * eng::Random::value(); break;
    case ESpawnInDuration::LongFlow: d = 25 + 7 * eng::Random::value(); break;
    case ESpawnInDuration::RandomFlow:
      d = 1 + 30 * eng::Random::value();
      if (eng::Random::value() < 0.2f) d = 2;
      break;
    // Night 0 lasts 0 seconds, so its units come all at once; night 4 lasts 12 seconds.
    case ESpawnInDuration::GrowingFlow: d = 3.0f * static_cast<float>(waveNr); break;
  }
  // Replaces the length from the setting with 40 to 180 seconds, long enough for most draws to
  // reach the random treatments in TimeSpawns.
  if (veryLongWave) d = 40 + 140 * eng::Random::value();
  return d;
}

// Multiplies a base from defence power by factors for duration, lines, final night and stage,
// logging each one for the debug text. The chosen enemies must already have their spawn lines,
// because the line factors are read from them.
float SuperWaveGen::NightBudget(int w, int stage, bool finalWave, float duration,
                                const std::vector<EternalTrialEnemy*>& chosen) {
  std::vector<std::string>& lines = difficultyContributionsInNight[static_cast<size_t>(w)];
  const int dp = _OUTDefensePower[static_cast<size_t>(w)];
  // The constant part gives a night without any defence power a budget too. A defence power of 20
  // gives 51, and a duration of 12 seconds then raises it to 61.2.
  float t = 2.0f * static_cast<float>(dp) + 11;
  lines.push_back(Num(t) + " Base Difficulty from Expected Defense Gold Spent (" +
                  std::to_string(dp) + " Defense Power)");
  const float durationFactor = 1 + duration / 60;
  t *= durationFactor;
  lines.push_back(Num(durationFactor) + "x From spawn duration (" + Num(duration) + " sec)");

  // Collects distinct lines, so a line shared by several enemies counts once in the factors below.
  std::vector<EnemySpawnLine*> used;
  for (EternalTrialEnemy* e : chosen)
    for (const eng::Ref<EnemySpawnLine>& l : e->tempSpawnLineList)
      if (l && !Contains(used, l.get())) used.push_back(l.get());
  // Average over all pairs of used lines: 1.0 for mostly shared paths, 0.8 for mostly separate
  // ones and 0.9 when neither line lists the other. Being listed on one side is enough, and shared
  // is tested first. Attacks along separate paths thus get a smaller budget.
  float relationship = 1;
  if (used.size() >= 2) {
    float sum = 0;
    int pairs = 0;
    auto lists = [](const std::vector<eng::Ref<EnemySpawnLine>>& v, const EnemySpawnLine* l) {
      for (const auto& r : v)
        if (r.get() == l) return true;
      return false;
    };
    for (size_t i = 0; i < used.size(); ++i)
      for (size_t j = i + 1; j < used.size(); ++j) {
        const EnemySpawnLine* a = used[i];
        const EnemySpawnLine* b = used[j];
        float r = 0.9f;
        if (lists(a->mostlySharedAttackpaths, b) || lists(b->mostlySharedAttackpaths, a))
          r = 1.0f;
        else if (lists(a->mostlySeperatedAttackPaths, b) || lists(b->mostlySeperatedAttackPaths, a))
          r = 0.8f;
        sum += r;
        ++pairs;
      }
    relationship = sum / static_cast<float>(pairs);
  }
  const int lineCount = static_cast<int>(used.size());
  // Two lines are neutral, a single one gives slightly more and further ones less. Three lines
  // whose pairs rate 1.0, 0.9 and 0.8 average 0.9, and times 0.98 that gives 0.882.
  const float countFactor =
      relationship * std::pow(kLineCountFactor, static_cast<float>(lineCount - 2));
  t *= countFactor;
  lines.push_back(Num(countFactor) + "x From count (" + std::to_string(lineCount) +
                  " spawns and average relationship strength of " + Num(relationship) + ")");
  float lineDifficulty = 1;
  if (!used.empty()) {
    float sum = 0;
    for (const EnemySpawnLine* l : used) sum += l->DifficultyBudgetMultiplyer();
    lineDifficulty = sum / static_cast<float>(used.size());
  }
  t *= lineDifficulty;
  lines.push_back(Num(lineDifficulty) + "x From spawn difficulty (e.g. proximity to base).");
  const float finalFactor = finalWave ? kFinalNightFactor : 1.0f;
  t *= finalFactor;
  lines.push_back(Num(finalFactor) + "x From final night difficulty bonus.");
  // Growth is exponential up to stage 5 and then linear, so late stages do not run away: stage 0
  // gives about 0.69, stage 5 about 1.73, and stage 7 adds 2 x 0.3 to that for about 2.33.
  const int c = std::clamp(stage, 0, 5);
  const float stageFactor = std::pow(kStageStep, static_cast<float>(c - 2)) +
                            kStagePastFive * static_cast<float>(stage - c);
  t *= stageFactor;
  lines.push_back(Num(stageFactor) + "x From current stage (stage " + std::to_string(stage) +
                  ").");
  targetDifficultyInNight[static_cast<size_t>(w)] = t;
  return t;
}

// Picks the night's enemy types without duplicates. Reshuffling here, in the variety modes, is
// what makes their nights differ.
std::vector<EternalTrialEnemy*> SuperWaveGen::ChooseEnemies(int w, bool newType,
                                                           eng::SeededRandom& rng) {
  if (IsVarietyEnemyMode(settingEnemiesToSpawn))
    RandomizeExtensionsForLists::ETShuffle(shuffledEnemies, rng);
  int picks = 1;
  switch (settingEnemiesToSpawn) {
    case EEnemyTypesMode::FixedMonobattle_1:
    case EEnemyTypesMode::VarietyMonobattle_4: picks = 1; break;
    case EEnemyTypesMode::FixedDuobattle_8:
    case EEnemyTypesMode::VarietyDuobattle_12: picks = 2; break;
    case EEnemyTypesMode::FixedTriobattle_10:
    case EEnemyTypesMode::VarietyTriobattle_10: picks = 3; break;
    case EEnemyTypesMode::FixedGrowbattle_16:
    // Two types on nights 0 and 1, six on night 5, and at most eight from night 7 on.
    case EEnemyTypesMode::VarietyGrowbattle_16: picks = 1 + std::max(1, std::min(w, 7)); break;
  }
  std::vector<EternalTrialEnemy*> chosen;
  int start = 0;
  // Each search starts behind the last hit. When fewer enemies qualify than there are picks, it
  // wraps around and finds the same ones again; the duplicates are dropped below, so a night can
  // have fewer types than picks.
  for (int p = 0; p < picks; ++p) {
    int found = 0;
    if (EternalTrialEnemy* e = FirstPossibleEnemyForWave(w, start, found)) chosen.push_back(e);
    start = found + 1;
  }
  // Happens only on the final night, so no later night sees the enlarged list. The preselected-out
  // enemies take part again, and the new type is taken without looking at its defence requirement.
  // The Contains test also covers an enemy that is in the list twice.
  if (newType) {
    for (EternalTrialEnemy* e : removedEnemies) shuffledEnemies.push_back(e);
    RandomizeExtensionsForLists::ETShuffle(shuffledEnemies, rng);
    for (EternalTrialEnemy* e : shuffledEnemies)
      if (!Contains(chosen, e)) {
        chosen.push_back(e);
        break;
      }
  }
  {
    std::vector<EternalTrialEnemy*> unique;
    for (EternalTrialEnemy* e : chosen)
      if (!Contains(unique, e)) unique.push_back(e);
    chosen = std::move(unique);
  }
  if (chosen.empty()) chosen.push_back(&enemySet->enemies[0]);
  // Flying enemies alone are not enough for a night: the first ground enemy in the list joins
  // them, whatever defence it asks for.
  bool hasGround = false;
  for (EternalTrialEnemy* e : chosen)
    if (!KindsOf(*e).flying) hasGround = true;
  if (!hasGround) {
    eng::Log::Info("Adding a ground enemy YO!", this);
    for (EternalTrialEnemy* e : shuffledEnemies)
      if (!KindsOf(*e).flying) {
        chosen.push_back(e);
        eng::Log::Info("Adding a ground enemy YO!", this);
        break;
      }
  }

  return chosen;
}

// Splits each enemy's target evenly over its lines and turns it into units and gold. It appends to
// the temp lists, so they must be empty and the enemies' targets must add up to the budget.
void SuperWaveGen::AllocateCountsAndGold(const std::vector<EternalTrialEnemy*>& chosen,
                                         float budget, int goldToDrop, float& goldRest,
                                         int& dropped, float& actual, int& units) {
  for (EternalTrialEnemy* e : chosen) {
    const size_t lineCount = e->tempSpawnLineList.size();
    e->tempActualDifficulty = 0;
    for (size_t i = 0; i < lineCount; ++i) {
      const float t = e->tempTargetDifficulty / static_cast<float>(lineCount);
      // At least one unit per line, even where the share is worth less than half a unit.
      // FitToBudget can take it away again.
      const int count = std::max(1, RoundHalfToEven(t / e->difficultyValueTemp));
      const float lineActual = e->difficultyValueTemp * static_cast<float>(count);
      // The rounding error is carried to the next line so that whole coins add up. Ten gold over
      // three equal lines gives 3, 4 and 3: 3.33 leaves 0.33, then 3.67 rounds to 4 and leaves
      // -0.33, and then exactly 3 is left.
      goldRest += static_cast<float>(goldToDrop) * t / budget;
      const int gold = RoundHalfToEven(goldRest);
      goldRest -= static_cast<float>(gold);
      dropped += gold;
      e->tempSpawnLineTargetDifficulty.push_back(t);
      e->tempSpawnLineActualDifficulty.push_back(lineActual);
      e->tempSpawnAmount.push_back(count);
      e->tempDropGold.push_back(gold);
      e->tempActualDifficulty += lineActual;
      units += count;
    }
    actual += e->tempActualDifficulty;
  }
}

// Corrects the rounding of the counts line by line, aiming each line at its own target plus the
// whole gap still open. Two lines with target 10 and a unit value of 6 start at 2 units each, 24
// against a budget of 20. The first aims at 6 and drops to 1 unit; the second then aims at 12 and
// keeps its 2, for a total of 18.
void SuperWaveGen::FitToBudget(const std::vector<EternalTrialEnemy*>& chosen, float budget,
                               float& actual, int& units) {
  for (EternalTrialEnemy* e : chosen) {
    for (size_t i = 0; i < e->tempSpawnAmount.size(); ++i) {
      const auto [a2, n2] = AdjustSpawnDifficulty(
          *e, e->tempSpawnLineTargetDifficulty[i] + (budget - actual),
          e->tempSpawnLineActualDifficulty[i]);
      // U changes by the new count less the old one, so a night never fits down to nobody.
      const int old = e->tempSpawnAmount[i];
      if (units - old + n2 < 1) continue;
      e->tempSpawnAmount[i] = n2;
      e->tempSpawnLineActualDifficulty[i] = a2;
      e->tempActualDifficulty = CalculateActualDifficulty(*e);
      actual = 0;
      for (EternalTrialEnemy* o : chosen) actual += o->tempActualDifficulty;
      units = units - old + n2;
    }
    // Runs after this enemy's counts are final. Gold handed to a later enemy is moved on again if
    // that enemy's line empties in its own turn.
    AdjustGoldAllocation(*e, chosen);
  }
}

// Trades groups of normal units for elites according to the elite setting. In the first mode
// nothing happens here and only KeepUnderUnitLimit makes elites.
void SuperWaveGen::ConvertToElites(std::vector<Spawn>& spawns) {
  switch (settingEliteMode) {
    case EElitMode::OnlyToPreventOverpopulation_7: break;
    case EElitMode::OneRandomEliteSpawn: {
      std::vector<size_t> big;
      for (size_t i = 0; i < spawns.size(); ++i)
        if (spawns[i].count > 9 && !spawns[i].eliteEnemies) big.push_back(i);
      // No spawn is big enough: nothing is drawn or converted.
      if (big.empty()) break;
      // The upper end of the integer range has to be exclusive here, because big.size() is not a
      // valid index.
      Spawn& s = spawns[big[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(big.size())))]];
      // The gold stays on the spawn, so fewer units carry the same total. Ten units become 2
      // elites, and 15 also become 2, because 2.5 rounds to the even number.
      s.count = RoundHalfToEven(static_cast<double>(s.count) / kEliteSize);
      s.interval *= kEliteSize;
      s.eliteEnemies = true;
      break;
    }
    case EElitMode::PartialConversionSmall:
    case EElitMode::PartialConversionMedium:
    case EElitMode::PartialConversionBig:
    case EElitMode::PartialConversionRandom: {
      float f = 0.2f;
      if (settingEliteMode == EElitMode::PartialConversionMedium) f = 0.4f;
      if (settingEliteMode == EElitMode::PartialConversionBig) f = 0.6f;
      // A quarter of the draws give no conversion at all; the others convert a random share of up
      // to the whole spawn.
      if (settingEliteMode == EElitMode::PartialConversionRandom) {
        const float u1 = eng::Random::value();
        const float u2 = eng::Random::value();
        f = u1 * (u2 < 0.25f ? 0.0f : 1.0f);
      }
      if (f == 0) break;
      // The loop also reaches the elite spawns appended on the way and skips them by their flag.
      for (size_t i = 0; i < spawns.size(); ++i) {
        if (spawns[i].eliteEnemies) continue;
        // With f = 0.4, a spawn of 30 units and 10 gold yields 2 elites: 12 units and 4 gold leave
        // it, and 18 units with 6 gold stay. Too small a spawn stays whole.
        const int e = static_cast<int>(std::floor(f * static_cast<float>(spawns[i].count) / kEliteSize));
        if (e < 1) continue;
        const int m = static_cast<int>(std::floor(f * static_cast<float>(spawns[i].goldCoins)));
        spawns[i].count -= kEliteSize * e;
        spawns[i].goldCoins -= m;
        // Valid only up to the call below, since growing the list can move the elements.
        const Spawn& s = spawns[i];
        spawns.emplace_back(s.enemyTemplate, s.spawnLine, e, s.interval * kEliteSize, m, s.delay,
                            true);
      }
      break;
    }
  }
}

// Turns the largest normal spawn into elites until units is within the limit. A merged spawn is
// not picked again, so the loop ends. It fails when no normal spawn of more than one unit is left,
// and GenerateOnce then shortens the run if the night's index is 2 or more.
bool SuperWaveGen::KeepUnderUnitLimit(std::vector<Spawn>& spawns, int& units) const {
  bool success = true;
  while (units > maxAmountOfUnitsPerWave) {
    Spawn* largest = nullptr;
    for (Spawn& s : spawns)
      if (!s.eliteEnemies && (!largest || s.count > largest->count)) largest = &s;
    if (!largest || largest->count <= 1) {
      success = false;
      break;
    }
    // Rounds down, but to at least one: 50 units become 8 elites and lower units by 42, and 4
    // units become 1.
    const int merged = std::max(1, largest->count / kEliteSize);
    units += merged - largest->count;
    largest->count = merged;
    largest->interval *= kEliteSize;
    largest->eliteEnemies = true;
  }
  return success;
}

// Sets the delay and interval of each spawn, splitting some into groups, and then shifts the night
// so that it starts at once. Counts must be final, as intervals are derived from them.
void SuperWaveGen::TimeSpawns(std::vector<Spawn>& spawns, float duration,
                              eng::SeededRandom& rng) {
  float lowest = std::numeric_limits<float>::max();
  // Fixed before any splitting, so the groups SplitSpawns appends are not treated a second time.
  const size_t n = spawns.size();
  const float groupShare = eng::Random::Range(0.05f, 0.45f);
  RandomizeExtensionsForLists::ETShuffle(spawns, rng);
  // The share of the night for one spawn when spawns come one after another. With 20 seconds and 4
  // spawns a slot is 5 seconds, and the spawn at index 2 starts at 10. The shuffle above decides
  // who gets which slot.
  const float slot = n > 0 ? duration / static_cast<float>(n) : 0;
  for (size_t j = 0; j < n; ++j) {
    ESpawnInType type = settingESpawnInType;
    // Long nights mix treatments per spawn: half are normal, a quarter come in small groups, an
    // eighth one at a time, and the last eighth keeps the run's setting.
    if (duration >= kRandomTreatmentDuration) {
      if (eng::Random::value() < 0.5f)
        type = ESpawnInType::Normal;
      else if (eng::Random::value() < 0.5f)
        type = ESpawnInType::DynamicSmallGroups;
      else if (eng::Random::value() < 0.5f)
        type = ESpawnInType::OneSpawnAtATime;
    }
    switch (type) {
      case ESpawnInType::Normal:
      case ESpawnInType::OneSpawnAtATime: {
        const float over = type == ESpawnInType::Normal ? duration : slot;
        Spawn& s = spawns[j];
        s.interval = kSingleInterval;
        s.delay = 0;
        if (s.count >= 2)
          s.interval = over / static_cast<float>(s.count - 1);
        else
          s.delay = over * eng::Random::value();
        lowest = std::min(lowest, s.delay);
        if (type == ESpawnInType::OneSpawnAtATime) s.delay += slot * static_cast<float>(j);
        break;
      }
      case ESpawnInType::TwoWaves:
      case ESpawnInType::ThreeWaves:
        SplitSpawns(spawns, j, type == ESpawnInType::TwoWaves ? 2 : 3, 0.1f * duration, lowest,
                    duration, 0);
        break;
      case ESpawnInType::DynamicSmallGroups:
      case ESpawnInType::DynamicBigGroups: {
        const int size = type == ESpawnInType::DynamicSmallGroups ? 4 + eng::Random::Range(0, 3)
                                                                  : 8 + eng::Random::Range(0, 10);
        // A spawn smaller than one group stays whole, and SplitSpawns then streams it over the
        // full duration.
        const int parts = std::max(1, spawns[j].count / size);
        // The groups together are active for groupShare of the night. With 20 seconds, a share of
        // 0.3 and 5 groups, each lasts 1.2 seconds and they start 4.7 seconds apart.
        SplitSpawns(spawns, j, parts, groupShare * duration / static_cast<float>(parts), lowest,
                    duration, 0);
        break;
      }
      case ESpawnInType::RandomGroupsAndStreams: {
        const int parts = eng::Random::Range(1, 6);
        SplitSpawns(spawns, j, parts, groupShare * duration / static_cast<float>(parts), lowest,
                    duration, 0);
        break;
      }
      case ESpawnInType::OneSpawnAtATimeInWaves: {
        const int parts = eng::Random::Range(2, 4);
        // Splits within the spawn's own slot; the slot's start is passed as the offset for every
        // group.
        SplitSpawns(spawns, j, parts, 0.1f * slot, lowest, slot, slot * static_cast<float>(j));
        break;
      }
    }
  }
  // The earliest spawn starts at once. The running lowest misses the offsets of one spawn at a
  // time (it is taken before slot x j is added), so the shift is the least delay itself.
  lowest = std::numeric_limits<float>::max();
  // Goes over the whole list and not just the first n entries, because the appended groups must be
  // counted and shifted too.
  for (const Spawn& s : spawns) lowest = std::min(lowest, s.delay);
  if (n > 0)
    for (Spawn& s : spawns) s.delay -= lowest;
}

// Builds night w from the lists and settings that GenerateOnce prepared. success reports whether
// the unit limit could be kept; the wave is returned in either case. It raises the counter-tag
// totals, so calling it twice for a night would count that night twice.
Wave SuperWaveGen::GenerateWave(int w, const std::vector<Wave>&, int stage, bool& success,
                                bool finalWave, eng::SeededRandom& rng) {
  Wave wave;
  success = true;
  // 2. Final-night bonuses.
  bool veryLong = false, allSpawns = false, newType = false;
  if (finalWave) {
    using B = EFinalWaveBonus;
    const B b = settingEFinalWaveBonus;
    veryLong = b == B::VeryLongWave || b == B::VeryLongWaveWithAllSpawns ||
               b == B::VeryLongWavePlusNewEnemyType ||
               b == B::VeryLongWaveWithAllSpawnsPlusNewEnemyType;
    allSpawns = b == B::AllSpawnsActive || b == B::VeryLongWaveWithAllSpawns ||
                b == B::AllSpawnsActivePlusNewEnemyType ||
                b == B::VeryLongWaveWithAllSpawnsPlusNewEnemyType;
    newType = b == B::AllSpawnsActivePlusNewEnemyType || b == B::VeryLongWavePlusNewEnemyType ||
              b == B::VeryLongWaveWithAllSpawnsPlusNewEnemyType;
  }
  const int dp = _OUTDefensePower[static_cast<size_t>(w)];
  const int goldToDrop = _OUTgoldDroppedInNight[static_cast<size_t>(w)];

  // 3. Enemy types.
  std::vector<EternalTrialEnemy*> chosen = ChooseEnemies(w, newType, rng);

  // 4. Empty the working lists.
  for (EternalTrialEnemy* e : chosen) {
    // The lists live in the catalogue entries and still hold the values of an earlier night. The
    // steps below append to them, so leftovers would become extra lines and units.
    e->tempSpawnLineList.clear();
    e->tempSpawnLineTargetDifficulty.clear();
    e->tempSpawnLineActualDifficulty.clear();
    e->tempSpawnAmount.clear();
    e->tempDropGold.clear();
  }

  // 5. Lines per enemy.
  using S = ESpawnSelectMode;
  const S mode = settingSpawnToPick;
  if (mode == S::OneVarietyRandom_2 || mode == S::TwoVarietyRandom_3 ||
      mode == S::ThreeVarietyRandom_3 || mode == S::VarietyGrowspawns_3 ||
      mode == S::OmegaRandomPerEnemy_3)
    RandomizeExtensionsForLists::ETShuffle(shuffledSpawns, rng);
  // Lists the suitable lines in their current shuffled order, so cutting the list from the back or
  // at random gives a random choice of lines.
  auto allPossible = [this](EternalTrialEnemy& e) {
    std::vector<eng::Ref<EnemySpawnLine>> lines;
    for (EnemySpawnLine* l : shuffledSpawns)
      if (IsPossibleSpawnLineFor(e, *l)) lines.emplace_back(l);
    // No line allows it: the fallback line of a pick, warned about.
    if (lines.empty()) {
      int found = 0;
      if (EnemySpawnLine* l = FirstPossibleSpawnFor(e, 0, found)) lines.emplace_back(l);
    }
    return lines;
  };
  for (EternalTrialEnemy* e : chosen) {
    int sequence = 0;
    switch (mode) {
      case S::OneFixedRandom_1:
      case S::OneVarietyRandom_2: sequence = 1; break;
      case S::TwoFixedRandom_2:
      case S::TwoVarietyRandom_3: sequence = 2; break;
      case S::ThreeFixedRandom_2:
      case S::ThreeVarietyRandom_3: sequence = 3; break;
      case S::OmegaRandomPerEnemy_3:
        e->tempSpawnLineList = allPossible(*e);
        RemoveRandomInstances(e->tempSpawnLineList, rng);
        break;
      case S::FixedGrowspawns_2:
      case S::VarietyGrowspawns_3:
        e->tempSpawnLineList = allPossible(*e);
        // Nights 0 and 1 use one line and night 4 up to four. Cutting from the back means that,
        // with a fixed order, a new night adds lines to those already in use.
        while (static_cast<int>(e->tempSpawnLineList.size()) > std::max(1, w))
          e->tempSpawnLineList.pop_back();
        break;
      case S::AllSpawns_1: e->tempSpawnLineList = allPossible(*e); break;
    }
    int from = 0;
    // When fewer lines suit the enemy than the mode asks for, the search wraps and a line is
    // listed twice. It then gets two shares of the enemy's units, while NightBudget counts it
    // once.
    for (int p = 0; p < sequence; ++p) {
      int found = 0;
      if (EnemySpawnLine* l = FirstPossibleSpawnFor(*e, from, found))
        e->tempSpawnLineList.emplace_back(l);
      from = found + 1;
    }
  }
  // Replaces the lines chosen by the mode above. It has to come before the budget, which depends
  // on the lines in use.
  if (allSpawns) {
    RandomizeExtensionsForLists::ETShuffle(shuffledSpawns, rng);
    for (EternalTrialEnemy* e : chosen) {
      e->tempSpawnLineList = allPossible(*e);
      RemoveRandomInstances(e->tempSpawnLineList, rng);
    }
  }

  // 6. Budget and duration.
  const float duration = SpawnDuration(w, veryLong);
  const float budget = NightBudget(w, stage, finalWave, duration, chosen);

  // 7. Shares.
  RandomizeExtensionsForLists::ETShuffle(chosen, rng);
  const float k = static_cast<float>(chosen.size());
  // Sharing by unit value evens out the unit counts: values 2 and 6 with a budget of 40 give
  // shares of 10 and 30, which is 5 units each as long as neither value has been lowered.
  float valueSum = 0;
  for (EternalTrialEnemy* e : chosen) valueSum += e->difficultyValue;
  using Dist = EDistributeDifficulty;
  const Dist dist = finalWave ? Dist::EvenDifficulty_3 : settingEDistributeDifficulty;
  // The part of the budget not yet given away in the random modes. Draws of 0.5 and 0.4 give 0.5
  // and 0.2, and the last enemy takes the remaining 0.3, so the shares add up to the full budget.
  // The shuffle above keeps the large first part from favouring one enemy.
  float remainder = 1;
  for (size_t i = 0; i < chosen.size(); ++i) {
    EternalTrialEnemy& e = *chosen[i];
    float share = budget / k;
    switch (dist) {
      case Dist::EvenDifficulty_3: share = budget / k; break;
      case Dist::EvenUnitCount: share = budget * e.difficultyValue / valueSum; break;
      case Dist::EvenDifficultyAndUnitCountMixture_2:
        share = 0.5f * budget * e.difficultyValue / valueSum + 0.5f * budget / k;
        break;
      case Dist::SlightlyRandom:
      case Dist::VeryRandom: {
        const float u = eng::Random::value();
        const float p = i + 1 == chosen.size() ? remainder : u * remainder;
        remainder -= p;
        // The milder mode mixes half of the random share with half of an even one: p = 0.2 of a
        // budget of 60 among 3 enemies gives 6 + 10 = 16 instead of 12.
        share = dist == Dist::VeryRandom ? p * budget : 0.5f * p * budget + 0.5f * budget / k;
        break;
      }
    }
    e.tempTargetDifficulty = share;
  }

  // 8. Counts and gold.
  float goldRest = 0;
  int dropped = 0;
  float actual = 0;
  int units = 0;
  AllocateCountsAndGold(chosen, budget, goldToDrop, goldRest, dropped, actual, units);

  // 9. Fitting towards the budget.
  FitToBudget(chosen, budget, actual, units);

  // 10. Counter tags.
  std::vector<ETag> countered;
  for (EternalTrialEnemy* e : chosen)
    for (ETag t : KindsOf(*e).tags)
      if (Contains(counterableTags, t) && !Contains(countered, t)) countered.push_back(t);
  // The defence power gained since the previous night is split over the counterable tags seen
  // tonight: growing from 20 to 32 with three such tags adds 4 to each.
  const float growth = static_cast<float>(
      w == 0 ? dp : dp - _OUTDefensePower[static_cast<size_t>(w - 1)]);
  for (size_t i = 0; i < counterableTags.size(); ++i)
    if (Contains(countered, counterableTags[i]))
      tagsCountered[i] += growth / static_cast<float>(countered.size());
  std::vector<std::string>& debug = difficultyContributionsInNight[static_cast<size_t>(w)];
  debug.push_back("---------------");
  // Covers the whole catalogue, not just tonight's enemies. Tonight's counts are already fixed, so
  // the new values take effect from the next night on.
  for (EternalTrialEnemy& e : enemySet->enemies) {
    int p = 0;
    for (ETag t : KindsOf(e).tags)
      for (size_t i = 0; i < counterableTags.size(); ++i)
        if (counterableTags[i] == t) p += static_cast<int>(tagsCountered[i]);
    // Worked out from the base value each time, so reductions do not compound. Tag totals of 50
    // give a factor of about 0.82, and the floor of 0.4 is reached at about 229. A cheaper enemy
    // comes in larger numbers for the same budget.
    e.difficultyValueTemp =
        e.difficultyValue *
        std::clamp(std::pow(0.996f, static_cast<float>(p)), 0.4f, 1.0f);
    debug.push_back(e.TemplateName() + " difficulty reduced from " + Num(e.difficultyValue) +
                    " to " + Num(e.difficultyValueTemp));
  }

  // 11. Spawns.
  units = 0;
  for (EternalTrialEnemy* e : chosen)
    for (size_t i = 0; i < e->tempSpawnAmount.size(); ++i) {
      // Lines fitted down to nobody make no spawn. Their gold was already moved to lines with
      // units by AdjustGoldAllocation.
      if (e->tempSpawnAmount[i] < 1) continue;
      wave.spawns.emplace_back(e->enemyTemplate,
                               eng::Ref<eng::Transform>(&e->tempSpawnLineList[i]->transform()),
                               e->tempSpawnAmount[i], kSpawnInterval, e->tempDropGold[i], 0.0f,
                               false);
      units += e->tempSpawnAmount[i];
    }
  std::vector<Spawn>& spawns = wave.spawns;

  // 12. Elites.
  ConvertToElites(spawns);

  // 13. Unit limit.
  success = KeepUnderUnitLimit(spawns, units);

  // 14. Timing.
  TimeSpawns(spawns, duration, rng);

  // 15. Gold checks (logged; the night stands).
  if (goldRest > 0.01f)
    eng::Log::Error("We did not drop all the gold. Thats bad. Leftover: " + Num(goldRest), this);
  if (dropped != goldToDrop)
    eng::Log::Error("Dropped gold and gold to drop do not match: " + std::to_string(dropped) +
                        " - " + std::to_string(goldToDrop),
                    this);
  // Sums the gold after it was moved between lines and enemies, while dropped was counted before,
  // so this check catches coins lost in the moves.
  int check = 0;
  for (EternalTrialEnemy* e : chosen) check += CalculateTotalGoldDropped(*e);
  if (check != goldToDrop)
    eng::Log::Error("Gold check and gold to drop do not match: " + std::to_string(check) + " - " +
                        std::to_string(goldToDrop),
                    this);
  return wave;
}

}  // namespace vostamar

#pragma once
// The Eternal Trials wave generator: randomised meta parameters drawn from the seed, an economy
// simulation for the defence the player can have before each night, a difficulty budget per
// night and the night composed from it (enemy types, lines, counts, gold, elites and timing).
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/tag_manager.h"
#include "waves/eternal_trials/eternal_wave_generator.h"

namespace vostamar {

class SuperWaveGen : public EternalWaveGenerator {
 public:
  // Meta parameters. A number after the last underscore of a value's name is its weight in the
  // weighted draws.
  enum class EStartingGold {
    LowEcoStart = 0,
    MediumEcoStart = 1,
    HighEcoStart = 2,
    SuperHighEcoStart = 3,
    GigaHighEcoStart = 4
  };
  enum class EEnemyGoldDropRate {
    NoDropsExeptMinimum = 0,
    LowDroprate = 1,
    MediumDroprate = 2,
    HighDroprate = 3
  };
  enum class EMinimumGoldGainPerNight {
    MinGoldSmall = 0,
    MinGoldNormal = 1,
    MinGoldBigger = 2,
    MinGoldBiggest = 3,
    MinGoldMassive = 4
  };
  enum class EMaximumGoldGainPerNight {
    MaxGoldIsMinGold = 0,
    MaxGoldIsMinGoldx2 = 1,
    MaxGoldIsMinGoldx3 = 2,
    MaxGoldIsMinGoldx4 = 3,
    MaxGoldUnlimited = 4
  };
  enum class EEnemyPreselection {
    All_10 = 0,
    RemoveRandoms_10 = 1,
    NoFlying = 2,
    FlyingOnly = 3,
    MonstersOnly = 4,
    NoMonsters = 5,
    MeleeOnly = 6,
    RangedOnly = 7,
    NoSiege = 8,
    FastOnly = 9,
    NoFast = 10,
    VulnerableToSplashOnly = 11,
    NoVulnerableToSplash = 12
  };
  enum class EEnemyTypesMode {
    FixedMonobattle_1 = 0,
    VarietyMonobattle_4 = 1,
    FixedDuobattle_8 = 2,
    FixedTriobattle_10 = 3,
    VarietyDuobattle_12 = 4,
    VarietyTriobattle_10 = 5,
    VarietyGrowbattle_16 = 6,
    FixedGrowbattle_16 = 7
  };
  enum class ESpawnSelectMode {
    OneFixedRandom_1 = 0,
    TwoFixedRandom_2 = 1,
    ThreeFixedRandom_2 = 2,
    OneVarietyRandom_2 = 3,
    TwoVarietyRandom_3 = 4,
    ThreeVarietyRandom_3 = 5,
    OmegaRandomPerEnemy_3 = 6,
    FixedGrowspawns_2 = 7,
    VarietyGrowspawns_3 = 8,
    AllSpawns_1 = 9
  };
  enum class ESpawnInDuration {
    Immediate = 0,
    ShortFlow = 1,
    MediumFlow = 2,
    LongFlow = 3,
    RandomFlow = 4,
    GrowingFlow = 5
  };
  enum class EElitMode {
    OnlyToPreventOverpopulation_7 = 0,
    OneRandomEliteSpawn = 1,
    PartialConversionSmall = 2,
    PartialConversionMedium = 3,
    PartialConversionBig = 4,
    PartialConversionRandom = 5
  };
  enum class ESpawnInType {
    Normal = 0,
    TwoWaves = 1,
    ThreeWaves = 2,
    DynamicSmallGroups = 3,
    DynamicBigGroups = 4,
    RandomGroupsAndStreams = 5,
    OneSpawnAtATime = 6,
    OneSpawnAtATimeInWaves = 7
  };
  enum class EDistributeDifficulty {
    EvenDifficulty_3 = 0,
    EvenUnitCount = 1,
    EvenDifficultyAndUnitCountMixture_2 = 2,
    SlightlyRandom = 3,
    VeryRandom = 4
  };
  enum class EFinalWaveBonus {
    None = 0,
    AllSpawnsActive = 1,
    VeryLongWave = 2,
    VeryLongWaveWithAllSpawns = 3,
    AllSpawnsActivePlusNewEnemyType = 4,
    VeryLongWavePlusNewEnemyType = 5,
    VeryLongWaveWithAllSpawnsPlusNewEnemyType = 6
  };

  /// The names of an enum's values in ascending value order (the weighted draw reads them).
  template <class E>
  struct EnumNames;

  std::shared_ptr<EternalTrialEnemySet> enemySet;  ///< The enemy catalogue.
  int maxAmountOfUnitsPerWave = 200;  ///< Enemies a night may hold before elites merge them.
  std::vector<EternalTrialEnemy*> shuffledEnemies;  ///< The generation's order of the catalogue.
  std::vector<EnemySpawnLine*> shuffledSpawns;      ///< The generation's order of the lines.
  bool randomizeEconomySettings = true;             ///< Editor flag; every setting is drawn.
  EStartingGold settingEStartingGold = EStartingGold::LowEcoStart;
  EEnemyGoldDropRate settingEEnemyGoldDropRate = EEnemyGoldDropRate::NoDropsExeptMinimum;
  EMinimumGoldGainPerNight settingEMinimumGoldGainPerNight = EMinimumGoldGainPerNight::MinGoldSmall;
  EMaximumGoldGainPerNight settingEMaximumGoldGainPerNight =
      EMaximumGoldGainPerNight::MaxGoldIsMinGold;
  bool randomizeEnemiesAndSpanws = true;  ///< Editor flag; every setting is drawn.
  EEnemyPreselection settingEnemyPreselection = EEnemyPreselection::All_10;
  EEnemyTypesMode settingEnemiesToSpawn = EEnemyTypesMode::FixedMonobattle_1;
  ESpawnSelectMode settingSpawnToPick = ESpawnSelectMode::OneFixedRandom_1;
  ESpawnInDuration settingSpawnInDuration = ESpawnInDuration::Immediate;
  EElitMode settingEliteMode = EElitMode::OnlyToPreventOverpopulation_7;
  ESpawnInType settingESpawnInType = ESpawnInType::Normal;
  EDistributeDifficulty settingEDistributeDifficulty = EDistributeDifficulty::EvenDifficulty_3;
  EFinalWaveBonus settingEFinalWaveBonus = EFinalWaveBonus::None;
  /// Enemy tags the player's growing defence is assumed to counter.
  std::vector<TagManager::ETag> counterableTags;
  std::vector<float> tagsCountered;           ///< One accumulator per counterable tag.
  std::vector<float> targetDifficultyInNight;  ///< The budget of each night.
  std::vector<std::vector<std::string>> difficultyContributionsInNight;  ///< Debug lines.
  std::vector<int> _OUTgoldSpentOnEconomyBeforeNigh;
  std::vector<int> _OUTgoldSpentOnDefenseBeforeNight;
  std::vector<int> _OUTNetworthBeforeNight;
  std::vector<int> _OUTgoldEarnedInNight;
  std::vector<int> _OUTgoldDroppedInNight;
  std::vector<std::string> _OUTBuildorder;
  std::vector<int> _OUTDefensePower;
  std::vector<EternalTrialEnemy*> removedEnemies;  ///< Entries the preselection took out.

  static void Describe(eng::Fields<SuperWaveGen>& f);

  std::vector<Wave> GenerateWaves(const std::vector<EnemySpawnLine*>& spawnLines,
                                  const LevelInfo* levelInfo, int stage, int& startingGold,
                                  int seed, int waveCountOverride) override;
  /// The debug lines of that night of the last generation, each followed by a line break; ""
  /// outside its nights.
  std::string ReturnDebugInfoAboutWave(int wave) override;

  /// Draws the twelve settings from the global generator, then applies the stage rules.
  void RandomizeAllMetaParameters(int stage);
  /// A value of the enum at a global uniform index.
  template <class E>
  static E GetRandomEnumValue();
  /// A value of the enum, weighted by the number after the last underscore of its name.
  template <class E>
  static E GetRandomEnumValueWithDistribution();
  /// Removes a random number of random elements, always leaving one of a non-empty list.
  template <class T>
  static void RemoveRandomInstances(std::vector<T>& list, eng::SeededRandom& rng);
  /// Shuffles `shuffledEnemies` and applies the preselection; makes sure a ground enemy stays.
  void RemoveInvalidEnemiesFromShuffeledEnemeisAndShuffle(
      std::vector<EternalTrialEnemy*>& removedEnemiesOut, eng::SeededRandom& randomGenerator);
  /// Composes night `waveNr`; `success` is false when it cannot be brought under the unit limit.
  /// Virtual so that a test can make a chosen night fail.
  virtual Wave GenerateWave(int waveNr, const std::vector<Wave>& outPutWavesLookup, int stage,
                    bool& success, bool finalWave, eng::SeededRandom& randomGenerator);

  /// The first enemy from `startIndex` (cyclic) allowed in the night by its minimum defence; the
  /// one at the start when none is. None with no enemies.
  EternalTrialEnemy* FirstPossibleEnemyForWave(int waveNr, int startIndex, int& foundIndex);
  /// The first line from `startIndex` (cyclic) that allows the enemy; else the line at the
  /// start (warned once per generation). None with no lines.
  EnemySpawnLine* FirstPossibleSpawnFor(const EternalTrialEnemy& enemy, int startIndex,
                                        int& foundIndex);
  bool IsPossibleSpawnLineFor(const EternalTrialEnemy& enemy, const EnemySpawnLine& line);
  /// (actual difficulty, count) nearer to the target than the current difficulty, else the
  /// current one.
  static std::pair<float, int> AdjustSpawnDifficulty(const EternalTrialEnemy& et, float targetDiff,
                                                     float currentDiff);
  static float CalculateActualDifficulty(const EternalTrialEnemy& et);
  static int CalculateTotalGoldDropped(const EternalTrialEnemy& et);
  /// Moves the gold of the enemy's empty lines onto its first line with enemies, or onto another
  /// enemy's when it has none.
  static void AdjustGoldAllocation(EternalTrialEnemy& et,
                                   const std::vector<EternalTrialEnemy*>& enemyList);
  static void CalculateSpawnParameters(int enemyCount, float spawnDuration, float& lowestDelay,
                                       float& interval, float& delay);
  /// Splits the spawn at `spawnToSplit` into parts starting evenly across the total duration,
  /// each released over the sub-duration; the number of spawns appended.
  static int SplitSpawns(std::vector<Spawn>& listToAddTo, size_t spawnToSplit,
                         int targetSubSpawnCount, float subSpawnDuration, float& lowestDelay,
                         float totalSpawnDuration, float addedDelay);
  static std::vector<int> DistributeEvenly(int total, int divisions);

  // The steps of GenerateWave that stand on their own.
  /// The night's enemy types by the types mode (with the new-type bonus), without repeats; a
  /// ground enemy is added when every choice flies.
  std::vector<EternalTrialEnemy*> ChooseEnemies(int waveNr, bool newEnemyType,
                                                eng::SeededRandom& rng);
  /// Per line of each chosen enemy: its share split evenly, a count of at least 1, and the
  /// night's gold carried over the lines in a running remainder.
  static void AllocateCountsAndGold(const std::vector<EternalTrialEnemy*>& chosen, float budget,
                                    int goldToDrop, float& goldRest, int& dropped, float& actual,
                                    int& units);
  /// Moves each line's count towards the budget (a line may drop to 0, the night never to no
  /// enemy) and moves the gold off emptied lines.
  static void FitToBudget(const std::vector<EternalTrialEnemy*>& chosen, float budget,
                          float& actual, int& units);
  /// The elite mode's conversion.
  void ConvertToElites(std::vector<Spawn>& spawns);
  /// Merges the largest ordinary spawns into elites until the night holds at most the limit;
  /// false when it cannot.
  bool KeepUnderUnitLimit(std::vector<Spawn>& spawns, int& units) const;
  /// Delays and intervals by the spawn-in type; the earliest spawn then starts at once.
  void TimeSpawns(std::vector<Spawn>& spawns, float duration, eng::SeededRandom& rng);

  /// The stage a generation uses: the given one within the range a run may reach (warned when
  /// it was outside).
  static int ClampedStage(int stage, const eng::Object* context);

 private:
  /// One generation with that many nights (or the drawn count when below 1); `restartWith`
  /// becomes the override to generate again with when a night from index 2 on failed.
  std::vector<Wave> GenerateOnce(const std::vector<EnemySpawnLine*>& spawnLines,
                                 const LevelInfo& levelInfo, int stage, int& startingGold,
                                 int seed, int waveCountOverride, int& restartWith);
  const EnemyKinds& KindsOf(const EternalTrialEnemy& e) { return kinds_.Of(e); }
  float SpawnDuration(int waveNr, bool veryLongWave);
  float NightBudget(int waveNr, int stage, bool finalWave, float duration,
                    const std::vector<EternalTrialEnemy*>& chosen);

  EnemyKindCache kinds_;
  bool warnedLineFallback_ = false;
  /// The seeded generator of the running generation (for the helpers that shuffle).
  eng::SeededRandom* rng_ = nullptr;
};

}  // namespace vostamar

#include "waves/eternal_trials/super_wave_gen_inl.h"

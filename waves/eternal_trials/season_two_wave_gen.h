#pragma once
// A simpler Eternal Trials generator with fixed tables per stage: a few enemy types for the
// whole level, the economy simulator's defence and gold per night, a budget growing with the
// night, random weights with caps on flying and flavour enemies, merges for the unit limit, and
// one more line for an enemy each time it comes back.
#include <memory>
#include <string>
#include <vector>

#include "waves/eternal_trials/wave_draft.h"

namespace vostamar {

class SeasonTwoWaveGen : public EternalWaveGenerator {
 public:
  /// One row of the stage table.
  struct StageRow {
    int enemyTypes = 8;     ///< Enemy types for the level.
    int nights = 10;        ///< Nights asked of the economy simulation.
    float multiplier = 1;   ///< Stage multiplier m.
    float flyingCap = 0.5f;
    float flavourCap = 0.4f;
  };

  std::shared_ptr<EternalTrialEnemySet> enemySet;  ///< The enemy catalogue.
  int maxAmountOfUnitsPerWave = 200;
  std::vector<int> _OUTgoldSpentOnEconomyBeforeNigh;
  std::vector<int> _OUTgoldSpentOnDefenseBeforeNight;
  std::vector<int> _OUTNetworthBeforeNight;
  std::vector<int> _OUTgoldEarnedInNight;
  std::vector<int> _OUTgoldDroppedInNight;
  std::vector<std::string> _OUTBuildorder;
  std::vector<int> _OUTDefensePower;

  static void Describe(eng::Fields<SeasonTwoWaveGen>& f);

  /// The nights the economy gives; the wave-count override is ignored (the stage table decides).
  std::vector<Wave> GenerateWaves(const std::vector<EnemySpawnLine*>& spawnLines,
                                  const LevelInfo* levelInfo, int stage, int& startingGold,
                                  int seed, int waveCountOverride) override;
  const std::vector<WaveDraft>& Drafts() const { return drafts_; }

  static StageRow Row(int stage);
  /// 11 below a multiplier of 1, else 11 x min(m, 1.75).
  static float Base(float multiplier);
  /// The night growth factor of night i at that stage.
  static float NightGrowth(int stage, int night);
  /// (B + m x 2 x DP) x growth, the last night x 1.15 more.
  static float TargetDifficulty(int stage, int night, int nightCount, int defencePower);
  /// One walk turning enemies of 10 or more into elites, then up to ten walks shrinking enemies
  /// of 20 or more by a quarter at double speed, while the night is above the limit.
  static void KeepUnderUnitLimit(WaveDraft& draft, int& units, int limit);
  /// Night 0 gives each enemy 1 line; later an enemy uses 1 + the nights it appeared in before
  /// (as far as it has lines); its copies are spread over them.
  static void AssignLines(std::vector<WaveDraft>& drafts,
                          const std::vector<EternalTrialEnemy*>& levelEnemies,
                          const std::vector<std::vector<EnemySpawnLine*>>& linesOfLevelEnemy);

 private:
  std::vector<WaveDraft> drafts_;
  EnemyKindCache kinds_;
};

}  // namespace vostamar

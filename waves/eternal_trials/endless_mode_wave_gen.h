#pragma once
// The nights of a classic level played in endless mode: one authored budget per regular night,
// then extra nights repeating the last budget with rising difficulty multipliers.
#include <memory>
#include <vector>

#include "waves/eternal_trials/wave_draft.h"

namespace vostamar {

class EndlessModeWaveGen : public EternalWaveGenerator {
 public:
  std::shared_ptr<EternalTrialEnemySet> enemySet;  ///< The enemy catalogue.
  int maxAmountOfUnitsPerWave = 200;               ///< Enemies a night may hold before elites.
  int startingGold = 20;                           ///< The player's gold at the start.
  std::vector<float> waveDifficulties;             ///< Budget of each regular night.
  std::vector<float> difficultyMultiplayersAfterwards;  ///< Multipliers of the nights.
  float maxFlavourUnits = 0.4f;  ///< Largest part of a night's weight for flavour enemies.
  float maxFlyingUnits = 0.5f;   ///< The same for flying enemies.

  /// Seconds over which every spawn releases its copies.
  static constexpr float kWaveDuration = 7;

  static void Describe(eng::Fields<EndlessModeWaveGen>& f);
  /// An empty budget table makes no nights; both tables are checked here and at generation.
  void OnLoaded() override;

  /// len(budgets) + len(multipliers) nights; the level info, stage and override are unused.
  std::vector<Wave> GenerateWaves(const std::vector<EnemySpawnLine*>& spawnLines,
                                  const LevelInfo* levelInfo, int stage, int& startingGoldOut,
                                  int seed, int waveCountOverride) override;
  /// The nights' plans of the last generation.
  const std::vector<WaveDraft>& Drafts() const { return drafts_; }
  /// The difficulty multiplier of night i: a0 for the regular nights, then one step further per
  /// extra night, the last repeated; 1 without multipliers.
  float MultiplierOfNight(int night) const;

 private:
  std::vector<WaveDraft> drafts_;
  EnemyKindCache kinds_;
};

}  // namespace vostamar

#pragma once
// A curve-driven generator: the strength, gold and number of enemy types of the first and the
// last wave, with progression curves between them. Each wave buys random enemies until its
// strength is spent, bundles them into groups of up to five of one kind and releases the groups
// in timed batches on random lines that suit them.
#include <memory>
#include <vector>

#include "engine/content/animation_curve.h"
#include "waves/eternal_trials/eternal_wave_generator.h"

namespace vostamar {

class OrvelsWaveGenerator : public EternalWaveGenerator {
 public:
  struct EnemySpawnGroup {
    EnemySpawnGroup(EternalTrialEnemy* enemy, int count) : enemy(enemy), count(count) {}
    EternalTrialEnemy* enemy = nullptr;
    int count = 0;
  };

  int startGold = 10;                              ///< The starting gold.
  int wavecount = 13;                              ///< The number of waves.
  int maxNumberOfGroupsToSpawnSimultaneously = 2;  ///< Groups per batch (see GenerateWaves).
  float delayBetweenGroups = 5;                    ///< Seconds between batches.
  float initialWaveStrength = 6;                   ///< Strength of the first wave.
  float targetWaveStrength = 300;                  ///< Strength of the last wave.
  float waveStrengthPerStageMultiplier = 0.15f;    ///< Strength added per stage, as a fraction.
  eng::AnimationCurve strengthProgression = eng::AnimationCurve::Linear(0, 0, 1, 1);
  int minGoldPerWave = 3;
  int maxGoldPerWave = 20;
  eng::AnimationCurve goldProgression = eng::AnimationCurve::Linear(0, 0, 1, 1);
  int minEnemyTypeLimitPerWave = 2;
  int maxEnemyTypeLimitPerWave = 5;
  eng::AnimationCurve enemyTypeLimitProgression = eng::AnimationCurve::Linear(0, 0, 1, 1);
  std::shared_ptr<EternalTrialEnemySet> enemySet;  ///< The enemy catalogue.
  std::vector<eng::Ref<eng::Transform>> flyingSpawns;   ///< Lines that allow flying enemies.
  std::vector<eng::Ref<eng::Transform>> groundedSpawns;  ///< Lines that allow small ground ones.
  std::vector<float> strengthPerWave;
  std::vector<int> goldPerWave;
  std::vector<int> enemyTypeLimitPerWave;

  static void Describe(eng::Fields<OrvelsWaveGenerator>& f);
  void OnLoaded() override { RecalculateWaveParameters(); }

  /// The waves; only the enemy choice follows the seed (gold split and lines come from the
  /// global generator, not reseeded). The level info, stage argument and override are unused.
  std::vector<Wave> GenerateWaves(const std::vector<EnemySpawnLine*>& spawnLines,
                                  const LevelInfo* levelInfo, int stage, int& startingGold,
                                  int seed, int waveCountOverride) override;

  void RecalculateWaveParameters();
  void RecalculateStrengthPerWave();
  void RecalculateGoldPerWave();
  void RecalculateEnemyTypeLimitPerWave();
  /// One more enemy of kind e: a new open group of 1, or one more in its open group, which
  /// closes at five.
  static void TryAddEnemyToGroup(EternalTrialEnemy* e, std::vector<EnemySpawnGroup>& openGroups,
                                 std::vector<EnemySpawnGroup>& closedGroups);
  /// The stage the strengths grow with: the running Eternal Trials run's, 0 in any other mode
  /// (the run is then left alone).
  static int CurrentStage();

 private:
  /// t of wave i in [0, 1] through a curve, clamped to [0, 1].
  float Progress(const eng::AnimationCurve& curve, int wave) const;
  EnemyKindCache kinds_;
};

}  // namespace vostamar

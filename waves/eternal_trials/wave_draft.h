#pragma once
// The plan of one night that the table-driven generators (season two, endless mode) fill before
// turning it into a wave, and the planning steps they share.
#include <string>
#include <vector>

#include "engine/content/fields_fwd.h"
#include "waves/eternal_trials/eternal_wave_generator.h"

namespace vostamar {

struct WaveDraft {
  std::vector<EternalTrialEnemy*> enemiesToEncounter;          ///< The night's enemy types.
  std::vector<float> percentageOfDifficultyAllocatedToEnemy;  ///< Parts of the budget (sum 1).
  std::vector<float> spawnInSpeedForEnemy;                    ///< 1 normal; 2 halves intervals.
  float targetDifficulty = 0;                                 ///< The night's budget.
  int defenseGoldSpent = 0;   ///< Defence the night assumes; enemies above it are not chosen.
  int goldToDropAtNight = 0;  ///< Coins the night's enemies carry in total.
  std::vector<int> enemyCountForEnemy;                        ///< Copies of each enemy.
  std::vector<bool> eliteEnemies;                             ///< Each enemy's copies are elite.
  float waveDuration = 0;  ///< Seconds over which a spawn releases its copies.
  std::vector<std::vector<EnemySpawnLine*>> enemySpawnLines;  ///< Each enemy's lines.
  std::vector<std::vector<int>> enemiesPerSpawnLine;          ///< Copies per line, parallel.

  /// Two cursors over the level's enemies walk one step before each test, at most one lap: the
  /// first picks a bread-and-butter enemy the defence allows, the second the others; `k` picks
  /// in all. A walk that finds nothing adds nothing.
  void PickEnemies(const std::vector<EternalTrialEnemy*>& levelEnemies, int& cursorA,
                   int& cursorB, int k);
  /// Random weights in [1, 5] (global generator) per enemy; flying and flavour enemies take at
  /// most their caps of the night's total weight.
  void AllocateShares(float flyingCap, float flavourCap);
  /// Copies of each enemy for its share (at least 1), speed 1, not elite; the night's total.
  int CountsFromShares();
  /// Turns each enemy of 10 or more into elites (a sixth, rounded half to even), largest first
  /// (equal counts in catalogue order), while the night is above the limit.
  void MergeIntoElites(int& units, int limit, const std::vector<EternalTrialEnemy>& catalogue);
  /// The night as a wave: one spawn per enemy and line with copies, the interval spreading
  /// them over the duration, then the coins one by one to random spawns (none without spawns,
  /// logged).
  Wave ToWave(const eng::Object* context) const;
};

/// The given lines, in order, that allow every kind the enemy has.
std::vector<EnemySpawnLine*> PossibleLinesFor(const EnemyKinds& kinds,
                                              const std::vector<EnemySpawnLine*>& lines);

/// A catalogue a generation can use: not empty, and every difficulty value above 0 (a set built
/// in code gets the same check as a loaded one; 0 would divide by zero or buy forever). Logs why
/// not.
bool CatalogueUsable(const EternalTrialEnemySet* set, const char* generator,
                     const eng::Object* context);

}  // namespace vostamar

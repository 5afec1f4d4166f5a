#pragma once
// Summaries of a wave for the HUD, the pause screens and the previews.
#include <string>
#include <vector>

#include "engine/content/fields_fwd.h"

namespace vostamar {

struct WaveEnemyInfo {
  std::string enemyIcon;     ///< Path of the enemy's icon image; empty for none.
  std::string AltEnemyIcon;  ///< Icon shown instead in arachnophobia mode; empty for none.
  std::string enemyName;
  std::string enemyDescription;
  int enemyCount = 0;
  bool eliteEnemy = false;
  float maxHP = 0, speed = 0, range = 0, attackDamage = 0, attackCooldown = 0, projectileSpeed = 0;
  static void Describe(eng::Fields<WaveEnemyInfo>& f);
};

struct WaveInfo {
  int waveNumber = 0;  ///< 1-based; 0 in an empty summary.
  int outOfWaves = 0;  ///< The night count.
  int goldReward = 0;  ///< Gold the summarised spawns pay.
  std::vector<WaveEnemyInfo> enemies;
  float difficultyMulti = 1;
  static void Describe(eng::Fields<WaveInfo>& f);

  /// "Wave n/m:" and one block per enemy entry with its count, name and description.
  std::string ToDebugString() const;
  /// `divisions` shares of `total`, the first (total mod divisions) of them one larger; none for
  /// a division count of 0 or below.
  static std::vector<int> DistributeEvenly(int total, int divisions);
};

}  // namespace vostamar

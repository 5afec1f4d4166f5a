/*
 * Names the fields of the wave summaries for the engine's content system, prints a summary as
 * debug text and splits a total into near-equal whole shares.
 */
#include "waves/wave_info.h"

#include <string>
#include <vector>

#include "engine/content/fields.h"

namespace vostamar {

void WaveEnemyInfo::Describe(eng::Fields<WaveEnemyInfo>& f) {
  f.Field("enemyIcon", &WaveEnemyInfo::enemyIcon);
  f.Field("AltEnemyIcon", &WaveEnemyInfo::AltEnemyIcon);
  f.Field("enemyName", &WaveEnemyInfo::enemyName);
  f.Field("enemyDescription", &WaveEnemyInfo::enemyDescription);
  f.Field("enemyCount", &WaveEnemyInfo::enemyCount);
  f.Field("eliteEnemy", &WaveEnemyInfo::eliteEnemy);
  f.Field("maxHP", &WaveEnemyInfo::maxHP);
  f.Field("speed", &WaveEnemyInfo::speed);
  f.Field("range", &WaveEnemyInfo::range);
  f.Field("attackDamage", &WaveEnemyInfo::attackDamage);
  f.Field("attackCooldown", &WaveEnemyInfo::attackCooldown);
  f.Field("projectileSpeed", &WaveEnemyInfo::projectileSpeed);
}

void WaveInfo::Describe(eng::Fields<WaveInfo>& f) {
  f.Field("waveNumber", &WaveInfo::waveNumber);
  f.Field("outOfWaves", &WaveInfo::outOfWaves);
  f.Field("goldReward", &WaveInfo::goldReward);
  f.Field("enemies", &WaveInfo::enemies);
  f.Field("difficultyMulti", &WaveInfo::difficultyMulti);
}

// Numbers are printed as stored, so an empty summary gives "Wave 0/0:" and no blocks.
std::string WaveInfo::ToDebugString() const {
  std::string out =
      "Wave " + std::to_string(waveNumber) + "/" + std::to_string(outOfWaves) + ":\n\n";
  for (const WaveEnemyInfo& e : enemies)
    out += std::to_string(e.enemyCount) + "x " + e.enemyName + ":\n" + e.enemyDescription + "\n\n";
  return out;
}

// The remainder is handed out one by one from the front: 11 over 4 has a base share of 2 and a
// remainder of 3, which gives 3, 3, 3, 2.
std::vector<int> WaveInfo::DistributeEvenly(int total, int divisions) {
  // This also keeps the division below from dividing by zero.
  if (divisions <= 0) return {};
  std::vector<int> out(static_cast<size_t>(divisions), total / divisions);
  const int extra = total % divisions;
  // A total smaller than the division count leaves zeros at the end: 2 over 5 gives 1, 1, 0, 0, 0.
  for (int i = 0; i < extra; ++i) ++out[static_cast<size_t>(i)];
  return out;
}

}  // namespace vostamar

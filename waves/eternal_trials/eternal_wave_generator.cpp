#include "waves/eternal_trials/eternal_wave_generator.h"

#include <cmath>
#include <functional>
#include <limits>

#include "engine/content/fields.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

namespace vostamar {

namespace {
/// Lower end of a line's weight when enemies are spread over lines.
constexpr float kMinLineWeight = 0.2f;
}  // namespace

void EternalWaveGenerator::Describe(eng::Fields<EternalWaveGenerator>&) {}

std::vector<Wave> EternalWaveGenerator::GenerateWaves(const std::vector<EnemySpawnLine*>&,
                                                      const LevelInfo*, int, int& startingGold, int,
                                                      int) {
  startingGold = kDefaultStartingGold;
  return {};
}

std::string EternalWaveGenerator::ReturnDebugInfoAboutWave(const Wave&) { return ""; }

void EternalTrialEnemy::Describe(eng::Fields<EternalTrialEnemy>& f) {
  f.Field("enemyTemplate", &EternalTrialEnemy::enemyTemplate);
  f.Field("difficultyValue", &EternalTrialEnemy::difficultyValue);
  f.Field("minDefenseInvestment", &EternalTrialEnemy::minDefenseInvestment);
  f.Field("group", &EternalTrialEnemy::group);
}

void EternalTrialEnemySet::Describe(eng::Fields<EternalTrialEnemySet>& f) {
  f.Field("enemies", &EternalTrialEnemySet::enemies);
}

void EternalTrialEnemySet::OnLoaded() {
  std::erase_if(enemies, [this](const EternalTrialEnemy& e) {
    if (std::isfinite(e.difficultyValue) && e.difficultyValue > 0) return false;
    eng::Log::Error("Enemy set '" + path() + "': an enemy with difficulty value " +
                        std::to_string(e.difficultyValue) +
                        " would never use up a night's budget; it is left out.",
                    this);
    return true;
  });
  for (EternalTrialEnemy& e : enemies) e.difficultyValueTemp = e.difficultyValue;
}

std::vector<int> WaveGenUtility::DistributeEnemies(int totalEnemies, int spawnLineCount) {
  std::vector<float> weights;
  float sum = 0;
  for (int i = 0; i < spawnLineCount; ++i) {
    weights.push_back(eng::Random::Range(kMinLineWeight, 1.0f));
    sum += weights.back();
  }
  std::stable_sort(weights.begin(), weights.end(), std::greater<float>());
  std::vector<int> counts;
  int given = 0;
  for (float w : weights) {
    counts.push_back(static_cast<int>(std::floor(w / sum * static_cast<float>(totalEnemies))));
    given += counts.back();
  }
  if (!counts.empty() && given < totalEnemies) counts.front() += totalEnemies - given;
  return counts;
}

int RoundHalfToEven(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<int>::max()))
    return std::numeric_limits<int>::max();
  if (value <= static_cast<double>(std::numeric_limits<int>::min()))
    return std::numeric_limits<int>::min();
  const double down = std::floor(value);
  const double diff = value - down;
  double r = down;
  if (diff > 0.5 || (diff == 0.5 && std::fmod(down, 2.0) != 0)) r = down + 1;
  return static_cast<int>(r);
}

}  // namespace vostamar

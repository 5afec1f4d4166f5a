/*
 * Binds a spawn line's settings to their content names and turns its difficulty into a factor for
 * a wave budget.
 */
#include "waves/enemy_spawn_line.h"

#include "engine/content/fields.h"

namespace vostamar {

void EnemySpawnLine::Describe(eng::Fields<EnemySpawnLine>& f) {
  f.Field("difficulty", &EnemySpawnLine::difficulty);
  f.Field("canSpawnFlying", &EnemySpawnLine::canSpawnFlying);
  f.Field("canSpawnSmallGround", &EnemySpawnLine::canSpawnSmallGround);
  f.Field("canSpawnBigGround", &EnemySpawnLine::canSpawnBigGround);
  f.Field("mostlySharedAttackpaths", &EnemySpawnLine::mostlySharedAttackpaths);
  f.Field("mostlySeperatedAttackPaths", &EnemySpawnLine::mostlySeperatedAttackPaths);
}

float EnemySpawnLine::DifficultyBudgetMultiplyer() const {
  switch (difficulty) {
    case ESpawnDifficulty::EasierForPlayerToDealWith:
      return 1.15f;
    case ESpawnDifficulty::HarderForPlayerToDealWith:
      return 0.85f;
    // Normal and any number outside the enum end up here. A budget of 100 stays 100, against 115
    // or 85 above.
    default:
      return 1.0f;
  }
}

}  // namespace vostamar

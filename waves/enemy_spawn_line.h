#pragma once
// The line along which a wave's enemies are spread when they spawn.
#include <vector>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace vostamar {

/// A spawn line: its children, in order, are the points of a polyline enemies start on.
class EnemySpawnLine : public eng::Behaviour {
 public:
  enum class ESpawnDifficulty {
    Normal = 0,
    EasierForPlayerToDealWith = 1,
    HarderForPlayerToDealWith = 2
  };
  ESpawnDifficulty difficulty = ESpawnDifficulty::Normal;  ///< How hard the line is to defend.
  bool canSpawnFlying = true;       ///< Generators may send flying enemies here. Default true.
  bool canSpawnSmallGround = true;  ///< Generators may send small ground enemies. Default true.
  bool canSpawnBigGround = true;    ///< Generators may send big ground enemies. Default true.
  std::vector<eng::Ref<EnemySpawnLine>> mostlySharedAttackpaths;     ///< Lines with shared paths.
  std::vector<eng::Ref<EnemySpawnLine>> mostlySeperatedAttackPaths;  ///< Lines with other paths.

  static void Describe(eng::Fields<EnemySpawnLine>& f);
  /// 1.15 for easier lines, 0.85 for harder ones, else 1.
  float DifficultyBudgetMultiplyer() const;
  eng::Transform& SpawnLine() const { return transform(); }
  const char* typeName() const override { return "EnemySpawnLine"; }
};

}  // namespace vostamar

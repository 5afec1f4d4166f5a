#pragma once
// An enemy stronghold that releases its three waves as it loses hit points: the first below
// three quarters, the second below half, the third below a quarter.
#include <vector>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "waves/wave.h"

namespace vostamar {

class Hp;

class IronCastleEnemySpawning : public eng::Behaviour {
 public:
  static constexpr int kWaveCount = 3;  ///< Waves the thresholds release.

  std::vector<Wave> waves;  ///< The authored waves; the first three are used.
  eng::Ref<Hp> hp;          ///< The stronghold's hit points.

  static void Describe(eng::Fields<IronCastleEnemySpawning>& f);
  const char* typeName() const override { return "IronCastleEnemySpawning"; }

  /// Resets the waves with gold, once. Fewer than three waves, no hit points or a maximum of 0
  /// or below is logged, and the component then does nothing.
  void Start() override;
  void Update() override;

 private:
  bool usable_ = false;
};

}  // namespace vostamar

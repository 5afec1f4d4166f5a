#pragma once
// Switches another component on and off in a rhythm counted from the last dusk: on for
// `enabledDuration`, then off for `disabledDuration`, again and again (the spawner's clock also
// runs by day, so the rhythm goes on through the day and restarts at the next dusk).
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace vostamar {

class EnemySpawner;

class PeriodicallyEnableAndDisableDuringEnemySpawn : public eng::Behaviour {
 public:
  eng::Ref<eng::Behaviour> toEnableAndDisable;  ///< The component switched.
  float enabledDuration = 10;                   ///< Seconds on in each period. Default 10.
  float disabledDuration = 10;                  ///< Seconds off in each period. Default 10.
  eng::Ref<EnemySpawner> enemySpawner;          ///< The level's spawner, taken at start.
  float totalTime = 0;                          ///< The period, computed at start.

  static void Describe(eng::Fields<PeriodicallyEnableAndDisableDuringEnemySpawn>& f);
  const char* typeName() const override { return "PeriodicallyEnableAndDisableDuringEnemySpawn"; }

  /// Takes the spawner and the period. No component to switch, no spawner or a period of 0 or
  /// below is logged, and the component then does nothing.
  void Start() override;
  void Update() override;

 private:
  bool usable_ = false;
};

}  // namespace vostamar

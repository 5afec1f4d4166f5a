/*
 * Derives an on or off state from the spawner's clock each frame and applies it to another
 * component. Start looks up the spawner, computes the period and sets usable_ only if all checks
 * pass. No timer is kept here, so the rhythm follows the spawner's clock.
 */
#include "waves/periodically_enable_and_disable_during_enemy_spawn.h"

#include <cmath>

#include "engine/content/fields.h"
#include "engine/core/log.h"
#include "waves/enemy_spawner.h"

namespace vostamar {

void PeriodicallyEnableAndDisableDuringEnemySpawn::Describe(
    eng::Fields<PeriodicallyEnableAndDisableDuringEnemySpawn>& f) {
  using P = PeriodicallyEnableAndDisableDuringEnemySpawn;
  f.Field("toEnableAndDisable", &P::toEnableAndDisable);
  f.Field("enabledDuration", &P::enabledDuration);
  f.Field("disabledDuration", &P::disabledDuration);
  f.Field("enemySpawner", &P::enemySpawner);
  f.Field("totalTime", &P::totalTime);
}

void PeriodicallyEnableAndDisableDuringEnemySpawn::Start() {
  enemySpawner = EnemySpawner::instance;
  totalTime = enabledDuration + disabledDuration;
  if (!toEnableAndDisable) {
    eng::Log::Error("Rhythm switch has no component to switch; it does nothing.", this);
  } else if (!enemySpawner) {
    eng::Log::Error("Rhythm switch found no enemy spawner; it does nothing.", this);
  } else if (!(totalTime > 0)) {
    // Written as a negation so that NaN is rejected too.
    eng::Log::Error("Rhythm switch has an on and off time of " + std::to_string(totalTime) +
                        " s (0 or below); it does nothing.",
                    this);
  } else {
    usable_ = true;
  }
}

void PeriodicallyEnableAndDisableDuringEnemySpawn::Update() {
  eng::Behaviour* target = toEnableAndDisable.get();
  EnemySpawner* spawner = enemySpawner.get();
  if (!usable_ || !target || !spawner) return;
  // With 10 seconds on and 10 off, a clock of 25 leaves 5, which is on, while 35 leaves 15, which
  // is off.
  const bool on = std::fmod(spawner->lastSpawnPeriodClock, totalTime) < enabledDuration;
  // SetEnabled is called only when the state changes, not every frame.
  if (target->enabled() != on) target->SetEnabled(on);
}

}  // namespace vostamar

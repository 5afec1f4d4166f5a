/*
 * Plays its wave frame by frame in a coroutine, with spawnRunning as the guard against a second
 * start.
 */
#include "waves/instant_enemy_spawn.h"

#include "engine/content/fields.h"

namespace vostamar {

void InstantEnemySpawn::Describe(eng::Fields<InstantEnemySpawn>& f) {
  f.Field("wave", &InstantEnemySpawn::wave);
  f.Field("spawnRunning", &InstantEnemySpawn::spawnRunning);
  f.Method("SpawnWave", &InstantEnemySpawn::SpawnWave);
}

void InstantEnemySpawn::SpawnWave() {
  if (spawnRunning) return;
  spawnRunning = true;
  wave.Reset(true);
  running_ = StartCoroutine(RunWave());
}

eng::Coroutine InstantEnemySpawn::RunWave() {
  while (!wave.HasFinished()) {
    wave.Update();
    co_await eng::NextFrame{};
  }
  spawnRunning = false;
}

void InstantEnemySpawn::OnDisable() {
  if (!spawnRunning) return;
  StopCoroutine(running_);
  // The stopped coroutine no longer reaches its own last line; without this, SpawnWave would keep
  // returning early.
  spawnRunning = false;
}

}  // namespace vostamar

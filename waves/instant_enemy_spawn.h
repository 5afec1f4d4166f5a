#pragma once
// A scripted spawner: runs its own wave when a level event asks, once at a time.
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "waves/wave.h"

namespace vostamar {

class InstantEnemySpawn : public eng::Behaviour {
 public:
  Wave wave;                  ///< The authored wave.
  bool spawnRunning = false;  ///< The wave is running.

  static void Describe(eng::Fields<InstantEnemySpawn>& f);
  const char* typeName() const override { return "InstantEnemySpawn"; }

  /// Starts the wave, reset with fresh gold, unless it is already running. Called by level
  /// events.
  void SpawnWave();
  /// The sequence stops with the component; a later SpawnWave starts afresh.
  void OnDisable() override;

 private:
  eng::Coroutine RunWave();
  eng::CoroutineHandle running_;
};

}  // namespace vostamar

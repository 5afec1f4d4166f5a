#pragma once
// A night's attack: spawns that each release copies of one enemy template along a spawn line on
// their own timer, and a difficulty multiplier for the whole night.
#include <vector>

#include <glm/glm.hpp>

#include "engine/content/template.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace eng {
template <class T>
class Fields;
}  // namespace eng

namespace vostamar {

struct WaveInfo;

struct Spawn {
  Spawn() = default;
  /// The generators' constructor.
  Spawn(eng::Template enemyTemplate, eng::Ref<eng::Transform> spawnLine, int count, float interval,
        int goldCoins, float delay, bool eliteEnemies);

  float delay = 0;                     ///< Seconds before the first enemy. Default 0.
  eng::Template enemyTemplate;         ///< The enemy's object template.
  bool eliteEnemies = false;           ///< Every enemy of the entry is elite. Default false.
  int count = 0;                       ///< Number of enemies. Default 0.
  float interval = 0;                  ///< Seconds between enemies. Default 0.
  eng::Ref<eng::Transform> spawnLine;  ///< The line; its children in order are the polyline.
  int goldCoins = 0;                   ///< Coins spread over the entry's enemies. Default 0.

  // Run-time state.
  std::vector<int> goldCoinsPerEnemy;  ///< One entry per enemy, dealt out at each reset.
  float waitBeforeNextSpawn = 0;       ///< Seconds until the next enemy.
  int spawnedUnits = 0;                ///< Enemies released since the reset.
  bool finished = false;

  static void Describe(eng::Fields<Spawn>& f);

  int SpawnedUnits() const { return spawnedUnits; }
  bool Finished() const { return finished; }
  /// Re-arms the entry; with `resetGold` its coins go to random entries of a fresh coin table.
  void Reset(bool resetGold);
  /// Advances the entry by one frame of scaled time, releasing an enemy when its wait is over.
  void Update(float difficultyMulti);
  /// A random point of the spawn line (the origin without one); `flying` is not consulted yet.
  glm::vec3 GetRandomPointOnSpawnLine(bool flying) const;
  float GetTotalSpawnLineLength() const;
};

struct Wave {
  Wave() = default;
  explicit Wave(std::vector<Spawn> spawns) : spawns(std::move(spawns)) {}
  explicit Wave(Spawn spawn) : spawns{std::move(spawn)} {}

  std::vector<Spawn> spawns;  ///< In release order of the per-frame walk.
  float difficultyMulti = 1;  ///< Enemy health factor of the night (damage (m-1)*0.5+1). Default 1.

  static void Describe(eng::Fields<Wave>& f);

  void Reset(bool resetGold);
  /// Every spawn advances one frame; each call counts the frame time again.
  void Update();
  /// Every spawn has finished (a wave without spawns has).
  bool HasFinished() const;
  /// Keeps an empty map from waiting more than 5 s for the next enemy.
  void ReduceMaxDelayTillNextSpawn();
};

}  // namespace vostamar

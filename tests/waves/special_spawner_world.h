#pragma once
// A small level for the special spawners: the test enemy, a spawn line, a day/night cycle and a
// spawner with three authored nights, on a stepped clock of 0.25 s.
#include <string>

#include "core/day_night_cycle.h"
#include "core/game_start.h"
#include "core/tag_manager.h"
#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "waves/enemy_spawner.h"
#include "waves/wave.h"

namespace vostamar::testing {

struct SpecialSpawnerWorld {
  explicit SpecialSpawnerWorld(bool withSpawner = true, float delta = 0.25f) : h(delta) {
    content = &eng::Content::Install(h.engine(), VOSTAMAR_SOURCE_DIR "/content");
    RegisterAllGameTypes(content->types());
    enemy = content->LoadTemplate("templates/waves/test_enemy.json");
    eng::ActivationBatch batch(h.engine());
    h.scene().CreateGameObject("Tags")->AddComponent<TagManager>();
    line = h.scene().CreateGameObject("Line");
    h.scene().CreateGameObject("Point A", &line->transform());
    h.scene().CreateGameObject("Point B", &line->transform())->transform().SetPosition({4, 0, 0});
    if (!withSpawner) return;
    h.scene().CreateGameObject("Spawn Manager")->AddComponent<EnemySpawnManager>()
        ->markerTemplateEnemySpawns = content->LoadTemplate("templates/waves/test_marker.json");
    cycle = h.scene().CreateGameObject("Cycle")->AddComponent<DayNightCycle>();
    spawner = h.scene().CreateGameObject("Spawner")->AddComponent<EnemySpawner>();
    for (int i = 0; i < 3; ++i) spawner->waves.emplace_back(MakeSpawn(0, 1, 1, 0));
  }
  Spawn MakeSpawn(float delay, float interval, int count, int gold) const {
    return Spawn(enemy, &line->transform(), count, interval, gold, delay, false);
  }
  /// Enemies a wave has released since its last reset.
  static int Released(const Wave& wave) {
    int n = 0;
    for (const Spawn& s : wave.spawns) n += s.spawnedUnits;
    return n;
  }

  eng::EngineHarness h;
  eng::Content* content = nullptr;
  eng::Template enemy;
  eng::GameObject* line = nullptr;
  DayNightCycle* cycle = nullptr;
  EnemySpawner* spawner = nullptr;
};

}  // namespace vostamar::testing

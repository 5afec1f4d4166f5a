#pragma once
// A small level for the mover tests: an engine with a navigation world (graphs "Ground" on layer
// 0 and "Backup" on layer 1), a tag registry, floors and walls, and enemies built like a template.
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "combat/pathfind_movement_enemy.h"
#include "combat/pathfind_movement_playerunit.h"
#include "combat/sharp_corner_midigator.h"
#include "core/tag_manager.h"
#include "core/tagged_object.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/navigation/nav_agent.h"
#include "engine/navigation/nav_mesh_source.h"
#include "engine/navigation/navigation_world.h"
#include "engine/navigation/seeker.h"

namespace vostamar::testing {

inline constexpr int kGroundLayer = 0;
inline constexpr int kBackupLayer = 1;

struct MoverWorld {
  eng::EngineHarness harness;
  eng::NavigationWorld* world = nullptr;
  TagManager* registry = nullptr;

  explicit MoverWorld(float delta = 1.0f / 60.0f) : harness(delta) {
    world = harness.engine().AddModule(std::make_unique<eng::NavigationWorld>(&harness.engine()));
    eng::NavGraphSettings ground;
    ground.name = "Ground";
    ground.layerMask = 1u << kGroundLayer;
    world->AddGraph(ground);
    eng::NavGraphSettings backup;
    backup.name = "Backup";
    backup.layerMask = 1u << kBackupLayer;
    world->AddGraph(backup);
    // The graphs the game's enemy templates walk, on the same floors.
    for (const char* name : {"Enemy Units S", "Enemy Units L"}) {
      eng::NavGraphSettings enemies = ground;
      enemies.name = name;
      world->AddGraph(enemies);
    }
    eng::NavGraphSettings enemyBackup = backup;
    enemyBackup.name = "Enemy Units Backup";
    world->AddGraph(enemyBackup);
    registry = harness.scene().CreateGameObject("Registry")->AddComponent<TagManager>();
  }

  eng::NavMeshSource* Floor(const glm::vec3& center, const glm::vec2& size,
                            int layer = kGroundLayer) {
    eng::GameObject* go = harness.scene().CreateGameObject("Floor");
    go->SetLayer(layer);
    auto* src = go->AddComponent<eng::NavMeshSource>();
    src->AddPlane(center, size);
    return src;
  }
  eng::NavMeshSource* Wall(const glm::vec3& center, const glm::vec3& size,
                           int layer = kGroundLayer) {
    eng::GameObject* go = harness.scene().CreateGameObject("Wall");
    go->SetLayer(layer);
    auto* src = go->AddComponent<eng::NavMeshSource>();
    src->AddBox(center, size);
    return src;
  }
  /// The same floor on both graphs' layers.
  void OpenFloor(const glm::vec3& center, const glm::vec2& size) {
    Floor(center, size, kGroundLayer);
    Floor(center, size, kBackupLayer);
  }
  void Build() { world->Build(); }

  TaggedObject* Tagged(std::initializer_list<ETag> tags, const glm::vec3& at,
                       std::string name = "target") {
    eng::ActivationBatch batch(harness.engine());
    eng::GameObject* go = harness.scene().CreateGameObject(std::move(name));
    go->transform().SetPosition(at);
    auto* t = go->AddComponent<TaggedObject>();
    t->tags = tags;
    return t;
  }

  /// An enemy as a template builds one: tags, seeker on "Ground", agent, mover. `setup` runs
  /// before the enemy wakes. Started (one frame run) unless `start` is false.
  PathfindMovementEnemy* Enemy(const glm::vec3& at,
                               const std::function<void(PathfindMovementEnemy&)>& setup = {},
                               bool start = true,
                               std::vector<ETag> tags = {ETag::EnemyOwned, ETag::AUTO_Alive}) {
    PathfindMovementEnemy* mover = nullptr;
    {
      eng::ActivationBatch batch(harness.engine());
      eng::GameObject* go = harness.scene().CreateGameObject("Enemy");
      go->transform().SetPosition(at);
      go->AddComponent<TaggedObject>()->tags = tags;
      go->AddComponent<eng::Seeker>()->graphs = {"Ground"};
      auto* agent = go->AddComponent<eng::NavAgent>();
      agent->graph = "Ground";
      agent->radius = 0.4f;
      go->AddComponent<SharpCornerMidigator>()->extendCorners = 0.5f;
      mover = go->AddComponent<PathfindMovementEnemy>();
      if (setup) setup(*mover);
    }
    if (start) harness.Step();
    return mover;
  }

  /// A player unit as a template builds one: tags, seeker on "Ground", agent, mover. `setup`
  /// runs before the unit wakes. Started (one frame run) unless `start` is false.
  PathfindMovementPlayerunit* Unit(
      const glm::vec3& at, const std::function<void(PathfindMovementPlayerunit&)>& setup = {},
      bool start = true,
      std::vector<ETag> tags = {ETag::PlayerOwned, ETag::PlayerUnit, ETag::AUTO_Alive}) {
    PathfindMovementPlayerunit* mover = nullptr;
    {
      eng::ActivationBatch batch(harness.engine());
      eng::GameObject* go = harness.scene().CreateGameObject("Soldier");
      go->transform().SetPosition(at);
      go->AddComponent<TaggedObject>()->tags = tags;
      go->AddComponent<eng::Seeker>()->graphs = {"Ground"};
      auto* agent = go->AddComponent<eng::NavAgent>();
      agent->graph = "Ground";
      agent->radius = 0.4f;
      mover = go->AddComponent<PathfindMovementPlayerunit>();
      if (setup) setup(*mover);
    }
    if (start) harness.Step();
    return mover;
  }

  static TargetPriority Rule(std::initializer_list<ETag> must, float range) {
    TargetPriority r;
    r.mustHaveTags = must;
    r.range = range;
    return r;
  }

  /// Steps until `done` holds or `seconds` of game time pass; true when it held.
  bool StepUntil(const std::function<bool()>& done, float seconds) {
    const int frames = static_cast<int>(seconds / harness.delta) + 1;
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      harness.Step();
    }
    return done();
  }
};

}  // namespace vostamar::testing

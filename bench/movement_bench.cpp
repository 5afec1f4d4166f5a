// Movement on the demo level: 200 enemies walking from the spawn lines to the castle and
// re-planning as they go, alone and beside 60 of the player's units (30 following the hero as he
// walks a circle, 30 holding position). One iteration is one frame of movement, commanding, path
// requests and avoidance.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "combat/auto_attack.h"
#include "combat/command_units.h"
#include "combat/hp.h"
#include "combat/pathfind_movement_playerunit.h"
#include "combat/pathfind_movement_enemy.h"
#include "combat/sharp_corner_midigator.h"
#include "core/game_start.h"
#include "core/tagged_object.h"
#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/input/input_system.h"
#include "engine/navigation/nav_agent.h"
#include "engine/navigation/navigation_world.h"
#include "engine/navigation/seeker.h"
#include "engine/services/files.h"

namespace {

using namespace vostamar;

// Loads the demo level, strips it down to movement, and times whole engine frames while a crowd of
// enemies walks to the castle. DemoLevelCrowd does the shared set-up, and both benchmarks step its
// harness and call Reset at a fixed frame interval with the clock stopped. The second one adds a
// hero and his units on top of the same crowd before timing starts. Path requests, paths held and
// units following are reported as counters, to show that the crowd was really moving.
constexpr int kEnemies = 200;
/// Frames after which the enemies are put back at the spawn lines (about 20 s of walking).
constexpr int kFramesPerRun = 600;

// Entries of enemies and spawns share an index, which Reset relies on. The enemy pointers are not
// owned here; the objects belong to the scene.
struct DemoLevelCrowd {
  eng::EngineHarness harness{1.0f / 60.0f};
  eng::NavigationWorld* world = nullptr;
  std::vector<PathfindMovementEnemy*> enemies;
  std::vector<glm::vec3> spawns;
  std::filesystem::path data;

  DemoLevelCrowd() {
    eng::Log::SetDefaultSinkLevel(eng::LogLevel::Error);
    // The process id keeps benchmark processes running side by side out of each other's files. The
    // path is set before the level loads and removed by the destructor.
    data = std::filesystem::temp_directory_path() /
           ("vostamar_movement_bench_" + std::to_string(::getpid()));
    eng::Files::SetPersistentDataPath(data.string());
    world = harness.engine().AddModule(std::make_unique<eng::NavigationWorld>(&harness.engine()));
    eng::Content& content = eng::Content::Install(harness.engine(), VOSTAMAR_SOURCE_DIR "/content");
    RegisterAllGameTypes(content.types());
    harness.engine().scenes().LoadScene("DemoLevel");
    harness.Step();
    // Movement only: no match flow, no waves, no tower fire.
    if (eng::GameObject* managers = Find("Level Managers")) {
      for (eng::Behaviour* b : managers->GetComponents<eng::Behaviour>()) {
        // Matched by type name, so a component whose name changes would stay in the level and be
        // timed with the rest.
        const std::string type = b->typeName();
        if (type == "EnemySpawner" || type == "DayNightCycle" || type == "AutoDayNight")
          eng::Destroy(b);
      }
    }
    for (AutoAttack* a : eng::FindObjectsOfType<AutoAttack>()) eng::Destroy(a);
    harness.Step(3);

    // A fixed seed, set after the level has loaded, starts each run's crowd from the same random
    // state.
    eng::Random::InitState(5);
    const glm::vec3 lines[] = {{0, 0, 34}, {34, 0, 0}, {-34, 0, 0}};
    for (int i = 0; i < kEnemies; ++i) {
      const glm::vec3 line = lines[i % 3];
      const float along = -8.0f + 16.0f * static_cast<float>(i / 3) / (kEnemies / 3);
      const glm::vec3 at = line + (line.x == 0 ? glm::vec3(along, 0, 2.0f * (i % 2))
                                               : glm::vec3(2.0f * (i % 2), 0, along));
      spawns.push_back(at);
      enemies.push_back(MakeEnemy(at, i % 2 == 1));
    }
    harness.Step();
  }
  // The objects go while the engine still exists, since members are destroyed after this body. The
  // directory goes last, so files written during teardown are removed too.
  ~DemoLevelCrowd() {
    harness.engine().scenes().DestroyEverything();
    std::filesystem::remove_all(data);
  }

  // Scans the transforms and returns the first match, or null when no object has the name.
  static eng::GameObject* Find(const std::string& name) {
    for (eng::Transform* t : eng::FindObjectsOfType<eng::Transform>())
      if (t->gameObject().name() == name) return &t->gameObject();
    return nullptr;
  }

  PathfindMovementEnemy* MakeEnemy(const glm::vec3& at, bool melee) {
    // Covers the whole function, so the tags, graphs and target priorities are all in place when
    // the batch ends.
    eng::ActivationBatch batch(harness.engine());
    eng::GameObject* go = harness.scene().CreateGameObject("Enemy");
    go->transform().SetPosition(at);
    auto* tags = go->AddComponent<TaggedObject>();
    tags->tags = {ETag::EnemyOwned, ETag::AUTO_Alive};
    if (melee) tags->tags.push_back(ETag::MeeleFighter);
    go->AddComponent<eng::Seeker>()->graphs = {"Ground"};
    auto* agent = go->AddComponent<eng::NavAgent>();
    agent->radius = 0.4f;
    go->AddComponent<SharpCornerMidigator>();
    auto* m = go->AddComponent<PathfindMovementEnemy>();
    // The castle is the sole target, so player units are not on the enemy's list. The range of
    // 1000 far exceeds the 34 units from the origin to a spawn line.
    TargetPriority castle;
    castle.mustHaveTags = {ETag::CastleCenter};
    castle.range = 1000;
    m->targetPriorities = {castle};
    m->backupMovementGraph = "Backup";
    m->eneableStuckDetection = true;
    return m;
  }

  void Reset() {
    for (size_t i = 0; i < enemies.size(); ++i) {
      enemies[i]->transform().SetPosition(spawns[i]);
      // A path planned from the old position would no longer fit. The zeroed cooldown makes a new
      // plan due at once instead of after the rest of the old wait.
      enemies[i]->ClearCurrentPath();
      enemies[i]->recalculatePathCooldown = 0;
    }
  }
};

void BM_DemoLevel200EnemiesFrame(benchmark::State& state) {
  DemoLevelCrowd crowd;
  int frame = 0;
  int64_t requestsBefore = 0;
  // Requests made during set-up are subtracted later: 300 before and 1500 after 600 frames would
  // report 2 per frame.
  for (PathfindMovementEnemy* e : crowd.enemies) requestsBefore += e->pathRequestCount();
  for (auto _ : state) {
    crowd.harness.Step();
    if (++frame % kFramesPerRun == 0) {
      state.PauseTiming();
      crowd.Reset();
      state.ResumeTiming();
    }
  }
  int64_t requests = -requestsBefore;
  for (PathfindMovementEnemy* e : crowd.enemies) requests += e->pathRequestCount();
  state.counters["path_requests_per_frame"] =
      benchmark::Counter(static_cast<double>(requests) / static_cast<double>(state.iterations()));
  // A snapshot taken after the last frame, not an average over the run.
  int withPath = 0;
  for (PathfindMovementEnemy* e : crowd.enemies) withPath += e->Path().empty() ? 0 : 1;
  state.counters["enemies_with_path"] = withPath;
}
BENCHMARK(BM_DemoLevel200EnemiesFrame)->Unit(benchmark::kMillisecond)->MinTime(3);

void BM_DemoLevel60UnitsAnd200EnemiesFrame(benchmark::State& state) {
  DemoLevelCrowd crowd;
  eng::InputSystem::Install(crowd.harness.engine(), VOSTAMAR_SOURCE_DIR "/content/input");
  CommandUnits* command = nullptr;
  eng::GameObject* hero = nullptr;
  std::vector<PathfindMovementPlayerunit*> units;
  {
    eng::ActivationBatch batch(crowd.harness.engine());
    hero = crowd.harness.scene().CreateGameObject("Hero");
    hero->transform().SetPosition({0, 0, -20});
    hero->AddComponent<TaggedObject>()->tags = {ETag::PlayerOwned, ETag::Player};
    hero->AddComponent<Hp>()->getsKnockedOutInsteadOfDying = true;
    command = hero->AddComponent<CommandUnits>();
    command->graphNameOfPlayerUnits = "Ground";
    for (int i = 0; i < 60; ++i) {
      eng::GameObject* go = crowd.harness.scene().CreateGameObject(i < 30 ? "Soldier" : "Archer");
      const float a = 6.2831853f * static_cast<float>(i) / 30.0f;
      // Soldiers stand 12 degrees apart on a circle of radius 3 around the hero: i = 15 gives (-3,
      // 0, -20). Archers fill a grid of 6 columns and 5 rows, from (-12, 0, -14) for i = 30 to
      // (-2, 0, -6) for i = 59.
      go->transform().SetPosition(i < 30 ? glm::vec3(std::cos(a) * 3, 0, -20 + std::sin(a) * 3)
                                         : glm::vec3(-12 + (i % 6) * 2.0f, 0, -14 + (i / 6 - 5) * 2.0f));
      go->AddComponent<TaggedObject>()->tags = {ETag::PlayerOwned, ETag::PlayerUnit,
                                                ETag::MeeleFighter};
      go->AddComponent<Hp>()->getsKnockedOutInsteadOfDying = true;
      go->AddComponent<eng::Seeker>()->graphs = {"Ground"};
      go->AddComponent<eng::NavAgent>()->radius = 0.4f;
      auto* m = go->AddComponent<PathfindMovementPlayerunit>();
      TargetPriority enemies;
      enemies.mustHaveTags = {ETag::EnemyOwned};
      enemies.range = 10;
      m->targetPriorities = {enemies};
      units.push_back(m);
    }
  }
  // The new objects get two frames to start up before they are given orders.
  crowd.harness.Step(2);
  for (int i = 0; i < 30; ++i) command->OnUnitAdd(units[static_cast<size_t>(i)]->GetComponent<TaggedObject>(), false);
  command->commanding = true;
  for (int i = 30; i < 60; ++i) units[static_cast<size_t>(i)]->HoldPosition(true);
  int frame = 0;
  for (auto _ : state) {
    const float t = static_cast<float>(frame) / 60.0f;
    // Radius 8 at 0.3 radians per second, so one lap takes about 1257 frames. The frame count is
    // not reset with the enemies, so the hero's walk has no jump there.
    hero->transform().SetPosition({std::cos(t * 0.3f) * 8, 0, -20 + std::sin(t * 0.3f) * 8});
    crowd.harness.Step();
    if (++frame % kFramesPerRun == 0) {
      state.PauseTiming();
      crowd.Reset();
      state.ResumeTiming();
    }
  }
  // 30 units were added, so a lower number means some left the group during the run.
  state.counters["following"] = static_cast<double>(command->PlayerUnitsCommanding().size());
}
BENCHMARK(BM_DemoLevel60UnitsAnd200EnemiesFrame)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace

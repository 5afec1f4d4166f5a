// The peak of a night on the demo level, simulated headless on one core: 200 enemies of the four
// kinds walking from the spawn lines and fighting, 60 of the player's units (soldiers and
// archers) around the castle, 40 archer towers in two rings. Nobody goes down, so every frame
// measures the same peak; every 600 frames (10 s) the enemies start again from the lines.
//
// Figures: `times_real_time` (simulated seconds per wall-clock second), ms per frame with its
// 95th percentile, the shares of the navigation's avoidance and path searches (the rest is our
// code and the engine's), and allocations per frame in the steady state.
#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/counting_allocator.h"
#include "combat/hp.h"
#include "combat/pathfind_movement_enemy.h"
#include "core/game_start.h"
#include "engine/content/content.h"
#include "engine/content/instantiate.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/navigation/nav_graph.h"
#include "engine/navigation/navigation_world.h"
#include "engine/services/files.h"

namespace {

using namespace vostamar;

constexpr float kDelta = 1.0f / 60.0f;
constexpr int kEnemies = 200;
constexpr int kUnits = 60;
constexpr int kTowers = 40;
constexpr int kFramesPerRun = 600;
/// Effectively endless health: the peak must not thin out while it is measured.
constexpr float kEndless = 1e9f;

struct PeakNight {
  eng::EngineHarness harness{kDelta};
  eng::NavigationWorld* world = nullptr;
  std::vector<eng::GameObject*> enemies;
  std::vector<glm::vec3> spawns;
  std::filesystem::path data;

  PeakNight() {
    eng::Log::SetDefaultSinkLevel(eng::LogLevel::Error);
    data = std::filesystem::temp_directory_path() /
           ("vostamar_peak_bench_" + std::to_string(::getpid()));
    eng::Files::SetPersistentDataPath(data.string());
    world = harness.engine().AddModule(std::make_unique<eng::NavigationWorld>(&harness.engine()));
    // Path answers per frame bounded by their count only, not by the wall clock: the same frames
    // on a busy machine (or under callgrind) answer the same requests and end the same.
    world->pathBudgetMilliseconds = 1e9f;
    eng::Content& content = eng::Content::Install(harness.engine(), VOSTAMAR_SOURCE_DIR "/content");
    RegisterAllGameTypes(content.types());
    harness.engine().scenes().LoadScene("DemoLevel");
    harness.Step();
    // PEAK_AVOIDANCE=Low|Medium|Good|High compares the avoidance grades on the same night.
    if (const char* q = std::getenv("PEAK_AVOIDANCE")) {
      const std::string grade = q;
      const eng::AvoidanceQuality quality =
          grade == "Low" ? eng::AvoidanceQuality::Low
          : grade == "Medium" ? eng::AvoidanceQuality::Medium
          : grade == "High" ? eng::AvoidanceQuality::High
                            : eng::AvoidanceQuality::Good;
      for (eng::NavGraph* g : eng::FindObjectsOfType<eng::NavGraph>()) g->avoidanceQuality = quality;
      world->Build();
    }
    // The fight only: no match flow, no waves of its own, a castle that stands.
    if (eng::GameObject* managers = Find("Level Managers")) {
      for (eng::Behaviour* b : managers->GetComponents<eng::Behaviour>()) {
        const std::string type = b->typeName();
        if (type == "EnemySpawner" || type == "DayNightCycle" || type == "AutoDayNight" ||
            type == "LocalGamestate" || type == "AutoKillAllEnemiesBeforeSunrise")
          eng::Destroy(b);
      }
    }
    for (Hp* hp : eng::FindObjectsOfType<Hp>()) hp->invulnerable = true;
    harness.Step(3);

    eng::Random::InitState(5);
    const char* kinds[] = {"raider", "archer", "runner", "brute"};
    const glm::vec3 lines[] = {{0, 0, 34}, {34, 0, 0}, {-34, 0, 0}};
    {
      eng::ActivationBatch batch(harness.engine());
      for (int i = 0; i < kEnemies; ++i) {
        const glm::vec3 line = lines[i % 3];
        const float along = -8.0f + 16.0f * static_cast<float>(i / 3) / (kEnemies / 3);
        const glm::vec3 at = line + (line.x == 0 ? glm::vec3(along, 0, 2.0f * (i % 2))
                                                 : glm::vec3(2.0f * (i % 2), 0, along));
        const std::string kind = kinds[i % 7 == 6 ? 3 : i % 3];
        eng::GameObject* e = eng::Instantiate(
            content.LoadTemplate("templates/waves/enemies/" + kind + ".json"), at,
            glm::quat(1, 0, 0, 0));
        Endless(e);
        spawns.push_back(at);
        enemies.push_back(e);
      }
      for (int i = 0; i < kUnits; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / kUnits;
        const float r = 9.0f + 2.0f * static_cast<float>(i % 3);
        Endless(eng::Instantiate(
            content.LoadTemplate(i % 2 ? "templates/units/archer.json" : "templates/units/soldier.json"),
            glm::vec3(std::cos(a) * r, 0, std::sin(a) * r), glm::quat(1, 0, 0, 0)));
      }
      for (int i = 0; i < kTowers; ++i) {
        const float a = 6.2831853f * (static_cast<float>(i) + 0.5f) / (kTowers / 2);
        const float r = i < kTowers / 2 ? 15.0f : 22.0f;
        Endless(eng::Instantiate(content.LoadTemplate("templates/towers/archer_tower.json"),
                                 glm::vec3(std::cos(a) * r, 0, std::sin(a) * r),
                                 glm::quat(1, 0, 0, 0)));
      }
    }
    harness.Step(120);  // every path asked for once, every cooldown run once
  }
  ~PeakNight() {
    harness.engine().scenes().DestroyEverything();
    std::filesystem::remove_all(data);
  }
  static void Endless(eng::GameObject* go) {
    if (!go) return;
    if (Hp* hp = go->GetComponent<Hp>()) {
      hp->maxHp = kEndless;
      hp->hp = kEndless;
    }
  }
  static eng::GameObject* Find(const std::string& name) {
    for (eng::Transform* t : eng::FindObjectsOfType<eng::Transform>())
      if (t->gameObject().name() == name) return &t->gameObject();
    return nullptr;
  }
  void Restart() {
    for (size_t i = 0; i < enemies.size(); ++i) {
      enemies[i]->transform().SetPosition(spawns[i]);
      if (auto* m = enemies[i]->GetComponent<PathfindMovementEnemy>()) {
        m->ClearCurrentPath();
        m->recalculatePathCooldown = 0;
      }
    }
  }
};

void BM_PeakNightFrame(benchmark::State& state) {
  PeakNight night;
  std::vector<double> frameMs;
  frameMs.reserve(1 << 16);
  int frame = 0;
  const eng::NavigationCost before = night.world->cost();
  const long allocationsBefore = bench::Allocations();
  long restartAllocations = 0;
  double wall = 0;
  // Under callgrind (--instr-atstart=no) only the measured frames are counted: instruction
  // counts compare changes on a busy machine, where times do not.
  CALLGRIND_START_INSTRUMENTATION;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    night.harness.Step();
    const auto t1 = std::chrono::steady_clock::now();
    const double ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
    wall += ms / 1000.0;
    if (frameMs.size() < frameMs.capacity()) frameMs.push_back(ms);
    if (++frame % kFramesPerRun == 0) {
      state.PauseTiming();
      const long a = bench::Allocations();
      night.Restart();
      restartAllocations += bench::Allocations() - a;
      state.ResumeTiming();
    }
  }
  CALLGRIND_STOP_INSTRUMENTATION;
  const eng::NavigationCost cost = night.world->cost() - before;
  const double frames = static_cast<double>(state.iterations());
  std::sort(frameMs.begin(), frameMs.end());
  const double p95 = frameMs.empty() ? 0 : frameMs[frameMs.size() * 95 / 100];
  state.counters["times_real_time"] = wall > 0 ? frames * kDelta / wall : 0;
  state.counters["ms_per_frame"] = wall * 1000.0 / frames;
  state.counters["p95_ms"] = p95;
  state.counters["avoidance_share"] = wall > 0 ? cost.avoidanceSeconds / wall : 0;
  state.counters["path_share"] = wall > 0 ? cost.pathSeconds / wall : 0;
  state.counters["nearest_share"] = wall > 0 ? cost.nearestSeconds / wall : 0;
  state.counters["nearest_per_frame"] = static_cast<double>(cost.nearestQueries) / frames;
  state.counters["paths_per_frame"] = static_cast<double>(cost.pathRequests) / frames;
  state.counters["allocations_per_frame"] =
      static_cast<double>(bench::Allocations() - allocationsBefore - restartAllocations) / frames;
  int walking = 0;
  for (eng::GameObject* e : night.enemies)
    if (auto* m = e->GetComponent<PathfindMovementEnemy>()) walking += m->Path().empty() ? 0 : 1;
  state.counters["enemies_with_path"] = walking;
  // PEAK_POSITIONS=file writes where every enemy and unit ended, exactly (a change that must
  // not move anybody compares the files of two builds).
  if (const char* out = std::getenv("PEAK_POSITIONS")) {
    if (std::FILE* f = std::fopen(out, "w")) {
      for (PathfindMovement* m : eng::FindObjectsOfType<PathfindMovement>()) {
        const glm::vec3 p = m->transform().position();
        std::fprintf(f, "%s %a %a %a\n", m->gameObject().name().c_str(), p.x, p.y, p.z);
      }
      std::fclose(f);
    }
  }
}
// PEAK_FRAMES=N runs exactly N frames (for counting instructions with perf stat, which a busy
// machine does not disturb the way it disturbs times).
const int kFixedFrames = std::getenv("PEAK_FRAMES") ? std::atoi(std::getenv("PEAK_FRAMES")) : 0;
benchmark::internal::Benchmark* const kPeakNight =
    kFixedFrames > 0
        ? benchmark::RegisterBenchmark("BM_PeakNightFrame", BM_PeakNightFrame)
              ->Unit(benchmark::kMillisecond)
              ->Iterations(kFixedFrames)
        : benchmark::RegisterBenchmark("BM_PeakNightFrame", BM_PeakNightFrame)
              ->Unit(benchmark::kMillisecond)
              ->MinTime(4);

}  // namespace

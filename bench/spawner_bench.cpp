// A whole night of the demo level at its peak (the last and largest night), simulated headless
// at 60 frames per second from dusk until the last enemy falls. "sim_s_per_wall_s" is simulated
// seconds per wall-clock second; "peak_enemies" the most enemies alive at once.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <filesystem>

#include "bench/game_level.h"
#include "core/day_night_cycle.h"
#include "core/game_start.h"
#include "core/local_gamestate.h"
#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/navigation/navigation_world.h"
#include "engine/services/files.h"
#include "waves/enemy_spawner.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
/// Longest night simulated, seconds (the level's automatic night timer ends it before).
constexpr float kNightLimit = 120.0f;

void BM_DemoLevelPeakNight(benchmark::State& state) {
  const std::filesystem::path data = std::filesystem::temp_directory_path() /
                                     ("vostamar_spawner_bench_" + std::to_string(::getpid()));
  eng::Files::SetPersistentDataPath(data.string());
  double simulated = 0, wall = 0;
  int peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    eng::ScopedLogCapture quiet;
    auto h = std::make_unique<eng::EngineHarness>(kFrame);
    bench::LoadGameLevel(*h, "DemoLevel", 3);
    vostamar::EnemySpawner* spawner = vostamar::EnemySpawner::instance.get();
    vostamar::DayNightCycle* cycle = vostamar::DayNightCycle::instance.get();
    if (!spawner || !cycle || spawner->WaveCount() == 0) {
      state.SkipWithError("the demo level has no spawner or no nights");
      break;
    }
    // The day before the last night.
    spawner->wavenumber = spawner->WaveCount() - 2;
    state.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    cycle->SwitchToNight();
    float t = 0;
    while (t < kNightLimit &&
           cycle->currentTimestate == vostamar::DayNightCycle::Timestate::Night) {
      h->Step();
      t += kFrame;
      peak = std::max(peak, spawner->numberOfEnemiesOnTheMap);
    }
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    simulated += t;
    state.PauseTiming();
    h.reset();
    state.ResumeTiming();
  }
  std::filesystem::remove_all(data);
  state.counters["sim_s_per_wall_s"] = wall > 0 ? simulated / wall : 0;
  state.counters["night_s"] =
      state.iterations() ? simulated / static_cast<double>(state.iterations()) : 0;
  state.counters["peak_enemies"] = peak;
}
BENCHMARK(BM_DemoLevelPeakNight)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

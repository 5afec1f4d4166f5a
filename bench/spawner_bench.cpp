// A whole last night of a level (its largest), simulated headless at 60 frames per second from
// dusk until the last enemy falls: the demo level as it stands, Uferwind with its towers,
// isthmus wall, barracks and castle built to the top, so its eighty enemies, the summoning boss
// and the army fight it out, and Totend's twelfth night (180 enemies and the dragon) against its
// six towers, west gate and walls, barracks and castle built to the top. "sim_s_per_wall_s" is
// simulated seconds per wall-clock second; "peak_enemies" the most enemies alive at once.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "bench/game_level.h"
#include "core/day_night_cycle.h"
#include "core/game_start.h"
#include "core/local_gamestate.h"
#include "economy/build_slot.h"
#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/navigation/navigation_world.h"
#include "engine/services/files.h"
#include "waves/enemy_spawner.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
/// Longest night simulated, seconds (the level's automatic night timer ends it before).
constexpr float kNightLimit = 120.0f;

/// Every slot of the level that fights (towers, walls, gates, barracks, the castle) built to its
/// last step, first branches.
void BuildDefences() {
  for (vostamar::BuildSlot* s : eng::FindObjectsOfType<vostamar::BuildSlot>()) {
    const std::string& n = s->buildingName;
    if (n != "Tower" && n != "Palisade" && n != "Gate" && n != "Barracks" && n != "Castle") continue;
    for (int guard = 0; s->CanBeUpgraded() && guard < 16; ++guard)
      s->ForceManualUpgradeWithoutFeedbackEffects(0);
  }
}

void LastNight(benchmark::State& state, const char* scene, bool buildDefences) {
  const std::filesystem::path data = std::filesystem::temp_directory_path() /
                                     ("vostamar_spawner_bench_" + std::to_string(::getpid()));
  eng::Files::SetPersistentDataPath(data.string());
  double simulated = 0, wall = 0;
  int peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    eng::ScopedLogCapture quiet;
    auto h = std::make_unique<eng::EngineHarness>(kFrame);
    bench::LoadGameLevel(*h, scene, 3);
    vostamar::EnemySpawner* spawner = vostamar::EnemySpawner::instance.get();
    vostamar::DayNightCycle* cycle = vostamar::DayNightCycle::instance.get();
    if (!spawner || !cycle || spawner->WaveCount() == 0) {
      state.SkipWithError("the level has no spawner or no nights");
      break;
    }
    // The day before the last night.
    spawner->wavenumber = spawner->WaveCount() - 2;
    if (buildDefences) {
      BuildDefences();
      h->Step(3);
    }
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

void BM_DemoLevelPeakNight(benchmark::State& state) { LastNight(state, "DemoLevel", false); }
BENCHMARK(BM_DemoLevelPeakNight)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_UferwindLastNight(benchmark::State& state) { LastNight(state, "Uferwind", true); }
BENCHMARK(BM_UferwindLastNight)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TotendLastNight(benchmark::State& state) { LastNight(state, "Totend", true); }
BENCHMARK(BM_TotendLastNight)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

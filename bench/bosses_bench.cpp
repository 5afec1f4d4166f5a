// The frame in which the final dragon falls on the boss test level and its second stage releases
// an immediate wave of 100 raiders: the kill, the release of all of them at once and the frame
// that follows (their first steps, paths and avoidance). "enemies" counts those alive after it.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>

#include "bench/game_level.h"
#include "combat/bosses/final_boss_dragon.h"
#include "combat/hp.h"
#include "core/day_night_cycle.h"
#include "core/game_start.h"
#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/navigation/navigation_world.h"
#include "engine/services/files.h"
#include "waves/enemy_spawner.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWave = 100;

void BM_DragonImmediateWaveFrame(benchmark::State& state) {
  const std::filesystem::path data = std::filesystem::temp_directory_path() /
                                     ("vostamar_bosses_bench_" + std::to_string(::getpid()));
  eng::Files::SetPersistentDataPath(data.string());
  int enemies = 0;
  for (auto _ : state) {
    state.PauseTiming();
    eng::ScopedLogCapture quiet;
    auto h = std::make_unique<eng::EngineHarness>(kFrame);
    bench::LoadGameLevel(*h, "BossNights", 3);
    vostamar::EnemySpawner* spawner = vostamar::EnemySpawner::instance.get();
    vostamar::DayNightCycle* cycle = vostamar::DayNightCycle::instance.get();
    if (!spawner || !cycle || spawner->WaveCount() < 5) {
      state.SkipWithError("the boss level has no spawner or fewer than five nights");
      break;
    }
    spawner->wavenumber = spawner->WaveCount() - 2;  // the day before the dragon's night
    cycle->SwitchToNight();
    vostamar::FinalBossDragon* dragon = nullptr;
    for (int i = 0; i < 600 && !dragon; ++i) {
      h->Step();
      auto found = eng::FindObjectsOfType<vostamar::FinalBossDragon>();
      if (!found.empty()) dragon = found[0];
    }
    if (!dragon || dragon->immediateWaveOnDeath.spawns.empty()) {
      state.SkipWithError("the dragon did not come, or has no immediate wave");
      break;
    }
    h->StepSeconds(vostamar::FinalBossDragon::kSegmentInvulnerability + 0.5f);
    dragon->immediateWaveOnDeath.spawns.resize(1);
    dragon->immediateWaveOnDeath.spawns[0].count = kWave;
    vostamar::Hp* hp = dragon->GetComponent<vostamar::Hp>();
    state.ResumeTiming();
    hp->TakeDamage(1e9f, nullptr, false, false);
    h->Step();
    state.PauseTiming();
    enemies = spawner->numberOfEnemiesOnTheMap;
    h.reset();
    state.ResumeTiming();
  }
  std::filesystem::remove_all(data);
  state.counters["enemies"] = enemies;
}
BENCHMARK(BM_DragonImmediateWaveFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

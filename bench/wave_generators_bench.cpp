// The wave generators on the shipped trials content (enemy set, generator, the demo level's
// virtual buildings and the trials spawner's three lines): a stage-44 generation of 50 nights,
// restarts included, and the three previews of a stage-10 map choice (goal: under 100 ms); a
// 50-night endless run (20 budgets, 30 multipliers) and 50 of Orvel's waves up to strength 300 on
// the same four kinds and three lines (goal: each under 16 ms, so starting a level never stalls).
#include <benchmark/benchmark.h>

#include <memory>

#include "core/game_start.h"
#include "core/levels/level_info.h"
#include "engine/content/content.h"
#include "engine/content/instantiate.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "waves/eternal_trials/endless_mode_wave_gen.h"
#include "waves/eternal_trials/orvels_wave_generator.h"
#include "waves/eternal_trials/super_wave_gen.h"

namespace {

struct TrialsContent {
  TrialsContent() {
    content = &eng::Content::Install(h.engine(), VOSTAMAR_SOURCE_DIR "/content");
    vostamar::RegisterAllGameTypes(content->types());
    gen = content->Load<vostamar::SuperWaveGen>("assets/waves/super_wave_gen.json");
    info = content->Load<vostamar::LevelInfo>("assets/levels/demo_level_trials.json");
    // The same level with one entry it can never afford, so that every night is simulated.
    endless = std::make_shared<vostamar::LevelInfo>();
    endless->virtualBuildings = info->virtualBuildings;
    vostamar::VirtualBuilding keep;
    keep.name = "Unaffordable Keep";
    keep.costReset = 1 << 30;
    keep.priorityReset = 1;
    endless->virtualBuildings.push_back(keep);
    eng::GameObject* holder = h.scene().CreateGameObject("Dormant");
    holder->SetActive(false);
    eng::Instantiate(content->LoadTemplate("templates/waves/trials_spawner.json"),
                     &holder->transform());
    lines = holder->GetComponentsInChildren<vostamar::EnemySpawnLine>(true);
  }
  eng::EngineHarness h;
  eng::Content* content = nullptr;
  std::shared_ptr<vostamar::SuperWaveGen> gen;
  std::shared_ptr<vostamar::LevelInfo> info, endless;
  std::vector<vostamar::EnemySpawnLine*> lines;
};

void BM_SuperWaveGenStage44(benchmark::State& state) {
  eng::ScopedLogCapture quiet;
  TrialsContent c;
  int seed = 1000;
  size_t nights = 0;
  for (auto _ : state) {
    int gold = 0;
    nights += c.gen->GenerateWaves(c.lines, c.endless.get(), 44, gold, ++seed, -1).size();
  }
  state.counters["nights"] =
      benchmark::Counter(static_cast<double>(nights), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SuperWaveGenStage44)->Unit(benchmark::kMillisecond);

void BM_SuperWaveGenThreeStage10Previews(benchmark::State& state) {
  eng::ScopedLogCapture quiet;
  TrialsContent c;
  int seed = 5000;
  for (auto _ : state) {
    for (int offer = 0; offer < 3; ++offer) {
      int gold = 0;
      benchmark::DoNotOptimize(
          c.gen->GenerateWaves(c.lines, c.info.get(), 10, gold, seed + offer, -1));
    }
    seed += 3;
  }
}
BENCHMARK(BM_SuperWaveGenThreeStage10Previews)->Unit(benchmark::kMillisecond);

void BM_EndlessFiftyNights(benchmark::State& state) {
  eng::ScopedLogCapture quiet;
  TrialsContent c;
  vostamar::EndlessModeWaveGen gen;
  gen.enemySet = c.gen->enemySet;
  for (int i = 0; i < 20; ++i) gen.waveDifficulties.push_back(8.0f + 4.0f * static_cast<float>(i));
  for (int i = 0; i < 30; ++i)
    gen.difficultyMultiplayersAfterwards.push_back(1.0f + 0.1f * static_cast<float>(i));
  int seed = 1;
  for (auto _ : state) {
    int gold = 0;
    benchmark::DoNotOptimize(gen.GenerateWaves(c.lines, nullptr, 3, gold, ++seed, -1));
  }
}
BENCHMARK(BM_EndlessFiftyNights)->Unit(benchmark::kMillisecond);

void BM_OrvelFiftyWaves(benchmark::State& state) {
  eng::ScopedLogCapture quiet;
  TrialsContent c;
  vostamar::OrvelsWaveGenerator gen;
  gen.enemySet = c.gen->enemySet;
  gen.wavecount = 50;
  gen.targetWaveStrength = 300;
  int seed = 1;
  for (auto _ : state) {
    int gold = 0;
    benchmark::DoNotOptimize(gen.GenerateWaves(c.lines, nullptr, 0, gold, ++seed, -1));
  }
}
BENCHMARK(BM_OrvelFiftyWaves)->Unit(benchmark::kMillisecond);

}  // namespace

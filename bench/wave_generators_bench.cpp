// The wave generators on the shipped trials content (enemy set, generator, the demo level's
// virtual buildings and the trials spawner's three lines): a stage-44 generation of 50 nights,
// restarts included, and the three previews of a stage-10 map choice (goal: under 100 ms).
#include <benchmark/benchmark.h>

#include <memory>

#include "core/game_start.h"
#include "core/levels/level_info.h"
#include "engine/content/content.h"
#include "engine/content/instantiate.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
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

}  // namespace

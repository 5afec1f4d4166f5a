// Frame time of the demo level drawn at 1280 x 720 on a hidden window (llvmpipe where there is
// no GPU), HUD on: the game started as it starts, the fifth and largest night called at once,
// and its enemies let in for twelve seconds before frames are timed. One iteration is one engine
// frame of 1/30 s with the renderer's draw; `enemies` is how many were alive when timing began.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <memory>
#include <string>

#include "core/day_night_cycle.h"
#include "core/game_start.h"
#include "core/local_gamestate.h"
#include "core/tag_manager.h"
#include "bench/offscreen_window.h"
#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "engine/platform/window.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/services/files.h"
#include "waves/enemy_spawner.h"

namespace {

using namespace vostamar;

constexpr float kDelta = 1.0f / 30.0f;

void BM_DemoLevelLargestNightFrame(benchmark::State& state) {
  eng::Log::SetDefaultSinkLevel(eng::LogLevel::Error);
  auto window = bench::OpenOffscreenWindow(state);
  if (!window) return;
  const std::filesystem::path data = std::filesystem::temp_directory_path() /
                                     ("vostamar_frame_bench_" + std::to_string(::getpid()));
  eng::Files::SetPersistentDataPath(data.string());
  LocalGamestate::selectedGameMode = LocalGamestate::GameMode::Classic;
  {
    eng::Engine engine;
    engine.AddModule(std::make_unique<eng::Renderer>(*window));
    eng::Content& content = eng::Content::Install(engine, VOSTAMAR_SOURCE_DIR "/content");
    RegisterAllGameTypes(content.types());
    eng::InputSystem::Install(engine, VOSTAMAR_SOURCE_DIR "/content/input");
    StartGame(engine, "DemoLevel");
    for (float t = 0; t < 30 && !LocalGamestate::InMatch(); t += kDelta) engine.RunFrame(kDelta);
    EnemySpawner* spawner = EnemySpawner::instance.get();
    DayNightCycle* cycle = DayNightCycle::instance.get();
    if (!spawner || !cycle || !LocalGamestate::InMatch()) {
      state.SkipWithError("the demo level did not start");
      return;
    }
    spawner->wavenumber = spawner->WaveCount() - 2;  // the next night is the last
    cycle->SwitchToNight();
    for (float t = 0; t < 12; t += kDelta) engine.RunFrame(kDelta);
    TagManager* tags = TagManager::instance.get();
    const int enemies = tags ? tags->CountObjectsWithTag(ETag::EnemyOwned) : 0;
    for (auto _ : state) engine.RunFrame(kDelta);
    state.counters["enemies"] = enemies;
    engine.scenes().DestroyEverything();
  }
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_DemoLevelLargestNightFrame)->Unit(benchmark::kMillisecond)->Iterations(60)->UseRealTime();

}  // namespace

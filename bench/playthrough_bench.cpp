// The demo level played headless from the loader through its five nights, at the scripted
// playthrough's pace (frames of 0.1 s of game time, five fixed steps each), with every tower
// slot built at the first day so the match runs to its victory.
//
// Figures: `sim_s_per_wall_s` (simulated seconds per wall-clock second over the whole match),
// the simulated seconds of the match and the frames it took.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "core/game_start.h"
#include "core/local_gamestate.h"
#include "core/scene_transition_manager.h"
#include "economy/build_slot.h"
#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "engine/services/scoped_save_folder.h"

namespace {

using namespace vostamar;

constexpr float kFrame = 0.1f;

void BM_DemoLevelPlaythrough(benchmark::State& state) {
  eng::Log::SetDefaultSinkLevel(eng::LogLevel::Error);
  double simulated = 0, wall = 0;
  int frames = 0;
  for (auto _ : state) {
    eng::ScopedSaveFolder save;
    eng::Engine engine;
    eng::Content& content = eng::Content::Install(engine, VOSTAMAR_SOURCE_DIR "/content");
    RegisterAllGameTypes(content.types());
    eng::InputSystem::Install(engine, VOSTAMAR_SOURCE_DIR "/content/input");
    const auto start = std::chrono::steady_clock::now();
    StartGame(engine, "DemoLevel");
    bool built = false;
    int n = 0;
    // The match, then the end screen's records, at most 20 simulated minutes.
    for (; n < 12000; ++n) {
      engine.RunFrame(kFrame);
      if (!built && LocalGamestate::InMatch()) {
        for (BuildSlot* s : eng::FindObjectsOfType<BuildSlot>())
          if (s->buildingName == "Tower" && s->gameObject().activeInHierarchy())
            for (int guard = 0; s->CanBeUpgraded() && guard < 16; ++guard)
              s->ForceManualUpgradeWithoutFeedbackEffects(0);
        built = true;
      }
      SceneTransitionManager* stm = SceneTransitionManager::instance.get();
      if (built && stm && stm->levelDataFromLastMatch) break;
    }
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    simulated += n * double(kFrame);
    frames += n;
    engine.scenes().DestroyEverything();
  }
  state.counters["sim_s_per_wall_s"] = wall > 0 ? simulated / wall : 0;
  state.counters["simulated_s"] = simulated / double(state.iterations());
  state.counters["frames"] = frames / double(state.iterations());
}
BENCHMARK(BM_DemoLevelPlaythrough)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

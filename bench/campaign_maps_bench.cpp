// Loading each campaign island: the scene with its terrain (mesh, collider, water), the graphs
// built from it and the first frame of its start-up. Counters: the graphs built and the walkable
// triangles they hold.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/game_level.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/navigation/navigation_world.h"
#include "engine/services/files.h"

namespace {

// Every iteration starts from an empty harness, loads the named island through
// bench::LoadGameLevel and steps it once, so the engine's construction and the type registration
// are timed along with the scene. The clock stops before the navigation graphs are counted and the
// harness is torn down. The counters hold the figures of the last iteration.
constexpr float kFrame = 1.0f / 60.0f;

void MapLoad(benchmark::State& state, const char* scene) {
  // A missing scene skips just its own case. The check comes before the data directory is set, so
  // this early return leaves nothing to remove.
  if (!std::filesystem::exists(std::string(VOSTAMAR_SOURCE_DIR "/content/scenes/") + scene +
                               ".json")) {
    state.SkipWithError("the map has no scene yet");
    return;
  }
  // The process id keeps two runs at the same time from sharing a directory, which the first to
  // finish would delete under the other.
  const std::filesystem::path data = std::filesystem::temp_directory_path() /
                                     ("vostamar_map_load_bench_" + std::to_string(::getpid()));
  eng::Files::SetPersistentDataPath(data.string());
  int graphs = 0;
  size_t triangles = 0;
  for (auto _ : state) {
    eng::ScopedLogCapture quiet;
    auto h = std::make_unique<eng::EngineHarness>(kFrame);
    bench::LoadGameLevel(*h, scene, 1);
    state.PauseTiming();
    if (eng::NavigationWorld* nav = h->engine().GetModule<eng::NavigationWorld>()) {
      graphs = nav->graphCount();
      // Reset on every pass because the loop below adds up; without it three iterations would
      // report three times the triangles.
      triangles = 0;
      std::vector<glm::vec3> corners;
      // Three corners make a triangle, so 36 corners count as 12. A graph whose query returns
      // false adds nothing.
      for (int g = 0; g < graphs; ++g)
        if (nav->WalkableTriangles(g, corners)) triangles += corners.size() / 3;
    }
    // Destroyed by hand while the clock is stopped; left to the end of the loop body, the teardown
    // would be timed.
    h.reset();
    state.ResumeTiming();
  }
  state.counters["graphs"] = graphs;
  state.counters["walkable_triangles"] = static_cast<double>(triangles);
  std::filesystem::remove_all(data);
}

}  // namespace

BENCHMARK_CAPTURE(MapLoad, Nordfels, "Nordfels")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(MapLoad, Durststein, "Durststein")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(MapLoad, Frostsee, "Frostsee")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(MapLoad, Uferwind, "Uferwind")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(MapLoad, Sturmklamm, "Sturmklamm")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(MapLoad, Wildbach, "Wildbach")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(MapLoad, Moorweg, "Moorweg")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(MapLoad, Freifort, "Freifort")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(MapLoad, Totend, "Totend")->Unit(benchmark::kMillisecond)->Iterations(3);

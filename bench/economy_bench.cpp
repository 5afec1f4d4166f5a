// A day frame of the demo level with the hero at the castle (the castle's interactor in focus,
// its price shown and the preview of its next step gathered every frame), and the same frame
// with the hero out of every slot's reach; 200 deaths in one frame fed to the demo level's two
// shrines; a frame of the last night with both shrines awake, every tower built and the
// south gate standing; and a night frame with every slot built, the temple's blessing and
// overload running, the mill's wind spirits at their level-3 rate and the mines watching the
// hero. "allocs/frame" counts heap allocations inside the timed loop.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/game_level.h"
#include "core/game_start.h"
#include "economy/build_slot.h"
#include "economy/building_interactor.h"
#include "economy/player_interaction.h"
#include "economy/player_movement.h"
#include "economy/shrine.h"
#include "core/day_night_cycle.h"
#include "tests/economy/demo_level_build.h"
#include "waves/enemy_spawner.h"
#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "engine/navigation/navigation_world.h"
#include "engine/services/files.h"
#include "bench/counting_allocator.h"

namespace {

using namespace vostamar;

/// state.range(0): 1 with the hero at the castle, 0 with it out of every slot's reach.
void BM_DemoLevelDayFrame(benchmark::State& state) {
  eng::Log::SetDefaultSinkLevel(eng::LogLevel::Error);
  const std::filesystem::path data = std::filesystem::temp_directory_path() /
                                     ("vostamar_economy_bench_" + std::to_string(::getpid()));
  eng::Files::SetPersistentDataPath(data.string());
  {
    eng::EngineHarness h(1.0f / 60.0f);
    bench::LoadGameLevel(h, "DemoLevel", 5);
    // A day that does not end.
    for (eng::Behaviour* b : eng::FindObjectsOfType<eng::Behaviour>())
      if (std::string(b->typeName()) == "AutoDayNight") eng::Destroy(b);
    BuildSlot* castle = nullptr;
    for (BuildSlot* s : eng::FindObjectsOfType<BuildSlot>())
      if (s->buildingName == "Castle") castle = s;
    if (!castle || !PlayerMovement::instance) {
      state.SkipWithError("the demo level has no castle slot or hero");
      return;
    }
    const bool atCastle = state.range(0) == 1;
    PlayerMovement::instance->TeleportTo(atCastle ? castle->interactor->transform().position()
                                                  : glm::vec3(0, 0, -22));
    h.Step(60);  // focused, the price shown and laid out
    if (atCastle && PlayerInteraction::instance->FocussedInteractor() != castle->interactor.get()) {
      state.SkipWithError("the castle is not in focus");
      return;
    }
    const long before = bench::Allocations();
    for (auto _ : state) h.Step();
    state.counters["allocs/frame"] = benchmark::Counter(
        static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations()));
    h.engine().scenes().DestroyEverything();
  }
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_DemoLevelDayFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

/// 200 deaths reported in one frame, spread over the level so that some fall in a shrine's
/// reach; the shrines' requirement is out of reach, so every iteration feeds them.
void BM_ShrineDeathsInAFrame(benchmark::State& state) {
  eng::Log::SetDefaultSinkLevel(eng::LogLevel::Error);
  const std::filesystem::path data = std::filesystem::temp_directory_path() /
                                     ("vostamar_shrine_bench_" + std::to_string(::getpid()));
  eng::Files::SetPersistentDataPath(data.string());
  {
    eng::EngineHarness h(1.0f / 60.0f);
    bench::LoadGameLevel(h, "DemoLevel", 5);
    const auto shrines = eng::FindObjectsOfType<Shrine>();
    if (shrines.size() < 2) {
      state.SkipWithError("the demo level has fewer than two shrines");
      return;
    }
    for (Shrine* s : shrines) s->maxXp = 1e30f;
    std::vector<glm::vec3> deaths;
    for (int i = 0; i < 200; ++i)
      deaths.emplace_back(static_cast<float>(i % 40) - 30, 0, static_cast<float>(i / 40) * 6);
    const long before = bench::Allocations();
    for (auto _ : state)
      for (const glm::vec3& at : deaths) Shrine::DeathOfUnitAt(at, 24);
    state.counters["allocs/frame"] = benchmark::Counter(
        static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations()));
    h.engine().scenes().DestroyEverything();
  }
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_ShrineDeathsInAFrame)->Unit(benchmark::kMicrosecond);

/// Frames of the last night, from 2 s after dusk on; "enemies" is the mean count alive.
void BM_DemoLevelNightFrameWithShrinesAndGate(benchmark::State& state) {
  eng::Log::SetDefaultSinkLevel(eng::LogLevel::Error);
  const std::filesystem::path data = std::filesystem::temp_directory_path() /
                                     ("vostamar_shrine_night_bench_" + std::to_string(::getpid()));
  eng::Files::SetPersistentDataPath(data.string());
  {
    eng::EngineHarness h(1.0f / 60.0f);
    bench::LoadGameLevel(h, "DemoLevel", 5);
    EnemySpawner* spawner = EnemySpawner::instance.get();
    DayNightCycle* cycle = DayNightCycle::instance.get();
    const auto shrines = eng::FindObjectsOfType<Shrine>();
    if (!spawner || !cycle || spawner->WaveCount() < 2 || shrines.size() < 2) {
      state.SkipWithError("the demo level has no spawner, no nights or fewer than two shrines");
      return;
    }
    testing::BuildEverySlotOf("Tower");
    testing::BuildEverySlotOf("Gate");
    for (Shrine* s : shrines) s->DebugActivate();
    spawner->wavenumber = spawner->WaveCount() - 2;
    cycle->SwitchToNight();
    h.Step(120);
    double enemies = 0;
    const long before = bench::Allocations();
    for (auto _ : state) {
      h.Step();
      enemies += spawner->numberOfEnemiesOnTheMap;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(bench::Allocations() - before) / n);
    state.counters["enemies"] = enemies / n;
    h.engine().scenes().DestroyEverything();
  }
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_DemoLevelNightFrameWithShrinesAndGate)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(900);

/// Every slot built along its first branches (the temple: the blessing, then the overload),
/// the mill along the wind spirits.
void BuildEverything() {
  for (int pass = 0; pass < 4; ++pass)
    for (BuildSlot* s : eng::FindObjectsOfType<BuildSlot>()) {
      if (!s->gameObject().activeInHierarchy() || !s->CanBeUpgraded()) continue;
      int branch = 0;
      if (s->buildingName == "Mill" && s->Level() == 0) branch = 2;
      s->ForceManualUpgradeWithoutFeedbackEffects(branch);
    }
}

void BM_DemoLevelNightFrameWithTempleAndMill(benchmark::State& state) {
  eng::Log::SetDefaultSinkLevel(eng::LogLevel::Error);
  const std::filesystem::path data = std::filesystem::temp_directory_path() /
                                     ("vostamar_economy_bench_" + std::to_string(::getpid()));
  eng::Files::SetPersistentDataPath(data.string());
  {
    eng::EngineHarness h(1.0f / 60.0f);
    bench::LoadGameLevel(h, "DemoLevel", 5);
    // A quiet night that does not end: no automatic day and no waves.
    for (eng::Behaviour* b : eng::FindObjectsOfType<eng::Behaviour>()) {
      const std::string type = b->typeName();
      if (type == "AutoDayNight" || type == "EnemySpawner" || type == "EnemySpawnManager")
        eng::Destroy(b);
    }
    h.Step();
    BuildEverything();
    h.Step(3);
    if (!DayNightCycle::instance) {
      state.SkipWithError("the demo level has no day/night cycle");
      return;
    }
    DayNightCycle::instance->SwitchToNight();
    h.Step(60);
    if (DayNightCycle::instance->CurrentTimestate() != DayNightCycle::Timestate::Night) {
      state.SkipWithError("the night ended at once");
      return;
    }
    const long before = bench::Allocations();
    for (auto _ : state) h.Step();
    state.counters["allocs/frame"] = benchmark::Counter(
        static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations()));
    h.engine().scenes().DestroyEverything();
  }
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_DemoLevelNightFrameWithTempleAndMill)->Unit(benchmark::kMicrosecond);

}  // namespace

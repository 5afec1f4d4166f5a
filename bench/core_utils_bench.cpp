// Core utilities on the hot paths of effects and HUD: pool get/release, registry pools, and an
// observable value written every frame.
#include <benchmark/benchmark.h>

#include "core/utils/event_variable.h"
#include "core/utils/pooled_object.h"
#include "core/utils/simple_object_pool.h"
#include "engine/core/engine.h"

namespace {

// Both benchmarks do their set-up before the timed loop and keep its state across iterations. The
// pool's factory creates objects in the harness's scene, so the harness is declared first and
// outlives the pool.
void BM_SimpleObjectPoolGetRelease(benchmark::State& state) {
  eng::EngineHarness h;
  vostamar::SimpleObjectPool<vostamar::PooledObject> pool(
      [&] { return h.scene().CreateGameObject("fx")->AddComponent<vostamar::PooledObject>(); });
  std::vector<vostamar::PooledObject*> out(static_cast<size_t>(state.range(0)));
  // One full round before timing, so the pool has already handed out and taken back as many
  // objects as a timed round asks for.
  for (auto& p : out) p = pool.Get();
  for (auto* p : out) pool.Release(p);
  for (auto _ : state) {
    for (auto& p : out) p = pool.Get();
    for (auto* p : out) pool.Release(p);
  }
  // Get and release count separately: 50 objects make 100 items per iteration.
  state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}
BENCHMARK(BM_SimpleObjectPoolGetRelease)->Arg(50)->Arg(1000);

void BM_EventVariableWriteTwoListeners(benchmark::State& state) {
  vostamar::EventVariable<float> fill(0);
  float sink = 0;
  fill.AddListener([&](const float& v) { sink += v; });
  // A write of 2 adds 2 and takes 1 away, so both listeners leave their mark on sink.
  fill.AddListener([&](const float& v) { sink -= v * 0.5f; });
  float x = 0;
  for (auto _ : state) {
    x += 0.001f;
    fill = x;
  }
  benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_EventVariableWriteTwoListeners);

}  // namespace

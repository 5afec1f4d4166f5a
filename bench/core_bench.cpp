// Engine core hot paths: update dispatch, resuming timed sequences, component lookup.
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"

namespace {

// Each benchmark fills a harness once and then times only repeated steps or lookups on it. Ticker
// gives the dispatcher an Update to call, Idle merely hosts the coroutines, and each number given
// to the template C makes a distinct component type.
class Ticker : public eng::Behaviour {
 public:
  int ticks = 0;
  void Update() override { ++ticks; }
};

class Idle : public eng::Behaviour {};

void BM_UpdateDispatch10k(benchmark::State& state) {
  eng::EngineHarness h;
  for (int i = 0; i < 10000; ++i) h.scene().CreateGameObject("t")->AddComponent<Ticker>();
  // An untimed first step keeps the first frame of the new objects out of the figures.
  h.Step();
  for (auto _ : state) h.Step();
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_UpdateDispatch10k);

// It never returns, so the same 10,000 sequences are waiting at every step.
eng::Coroutine Forever() {
  for (;;) co_await eng::NextFrame();
}

void BM_Resume10kSequences(benchmark::State& state) {
  eng::EngineHarness h;
  auto* runner = h.scene().CreateGameObject("r")->AddComponent<Idle>();
  for (int i = 0; i < 10000; ++i) runner->StartCoroutine(Forever());
  h.Step();
  for (auto _ : state) h.Step();
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Resume10kSequences);

template <int N>
class C : public eng::Component {};

void BM_GetComponentOf10(benchmark::State& state) {
  eng::EngineHarness h;
  eng::GameObject* go = h.scene().CreateGameObject("g");
  go->AddComponent<C<1>>();
  go->AddComponent<C<2>>();
  go->AddComponent<C<3>>();
  go->AddComponent<C<4>>();
  go->AddComponent<C<5>>();
  go->AddComponent<C<6>>();
  go->AddComponent<C<7>>();
  go->AddComponent<C<8>>();
  go->AddComponent<C<9>>();
  // Asks for the type added last; a search in order of adding would pass the other eight first.
  for (auto _ : state) benchmark::DoNotOptimize(go->GetComponent<C<9>>());
}
BENCHMARK(BM_GetComponentOf10);

}  // namespace

// One frame of the hero's interaction with 200 coins and 40 interactors in reach: the magnet,
// the focus choice and the routing. "allocs/frame" counts heap allocations inside the timed
// loop (the interaction's own work must allocate nothing).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "core/tag_manager.h"
#include "economy/coin.h"
#include "economy/interactor_base.h"
#include "economy/player_interaction.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "bench/counting_allocator.h"

namespace {

class IdleInteractor : public vostamar::InteractorBase {
 public:
  void Focus(vostamar::PlayerInteraction*) override {}
  void Unfocus(vostamar::PlayerInteraction*) override {}
  const char* typeName() const override { return "IdleInteractor"; }
};

void BM_InteractionFrame(benchmark::State& state) {
  eng::EngineHarness h;
  h.scene().CreateGameObject("Registry")->AddComponent<vostamar::TagManager>();
  auto* hero = h.scene().CreateGameObject("Hero")->AddComponent<vostamar::PlayerInteraction>();
  hero->coinLayer = eng::LayerMask(1u << 13);
  hero->interactorLayer = eng::LayerMask(1u << 28);
  hero->coinMagnetRadius = 10;
  hero->interactionRadius = 3;
  for (int i = 0; i < 200; ++i) {
    eng::GameObject* c = h.scene().CreateGameObject("Coin");
    c->SetLayer(13);
    c->transform().SetPosition({(i % 20) * 0.4f - 4, 0.3f, (i / 20) * 0.4f - 2});
    c->AddComponent<eng::SphereCollider>()->isTrigger = true;
    c->AddComponent<vostamar::Coin>()->SetTarget(hero);  // already flying: the magnet skips it
  }
  for (int i = 0; i < 40; ++i) {
    eng::GameObject* go = h.scene().CreateGameObject("Interactor");
    go->SetLayer(28);
    go->transform().SetPosition({(i % 8) * 0.6f - 2.1f, 0, (i / 8) * 0.6f - 1.2f});
    auto* sphere = go->AddComponent<eng::SphereCollider>();
    sphere->radius = 0.3f;
    sphere->isTrigger = true;
    go->AddComponent<IdleInteractor>();
  }
  h.Step();
  hero->Update();  // warm the physics query structures
  const long before = bench::Allocations();
  for (auto _ : state) {
    hero->Update();
    benchmark::DoNotOptimize(hero->FocussedInteractor());
  }
  state.counters["allocs/frame"] = benchmark::Counter(
      static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_InteractionFrame);

}  // namespace

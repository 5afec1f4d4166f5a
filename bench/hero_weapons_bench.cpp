// The hero's chain lightning over 200 candidates in range: the registry query, the range filter,
// the thinning that keeps strikes apart, and the strikes themselves. The candidates stand on a
// jittered grid and cannot die, so every strike measures the same work.
#include <benchmark/benchmark.h>

#include <memory>

#include "combat/hp.h"
#include "combat/lightning_wand_ma.h"
#include "combat/weapon.h"
#include "core/tag_manager.h"
#include "core/tagged_object.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"

namespace {

using vostamar::ETag;

// ChainField sets up the registry, the candidates and a hero with the wand once, and the benchmark
// then calls Attack directly, without stepping the engine, so no frame work is in the figure. The
// fixed random seed gives every run the same layout.
struct ChainField {
  eng::EngineHarness h{1.0f / 60.0f};
  vostamar::LightningWandMA* wand = nullptr;

  explicit ChainField(int candidates) {
    h.scene().CreateGameObject("Registry")->AddComponent<vostamar::TagManager>();
    eng::Random::InitState(11);
    {
      // Everything is configured inside this scope, which closes before the step below, so tags,
      // hit points and the weapon are in place when the first frame runs.
      eng::ActivationBatch batch(h.engine());
      for (int i = 0; i < candidates; ++i) {
        eng::GameObject* e = h.scene().CreateGameObject("Enemy");
        const glm::vec2 jitter = eng::Random::insideUnitCircle() * 0.4f;
        // Twenty to a row, one unit apart and centred on the origin: candidate 45 is column 5 of
        // row 2, at x -4.5 and z -2.5 before jitter. Two neighbours shifted by at most 0.4 each
        // still stand at least 0.2 apart.
        e->transform().SetPosition(
            {static_cast<float>(i % 20) - 9.5f + jitter.x, 0, static_cast<float>(i / 20) - 4.5f + jitter.y});
        e->AddComponent<vostamar::TaggedObject>()->tags = {ETag::EnemyOwned};
        auto* hp = e->AddComponent<vostamar::Hp>();
        hp->maxHp = 1e9f;
      }
      eng::GameObject* hero = h.scene().CreateGameObject("Hero");
      hero->AddComponent<vostamar::TaggedObject>()->tags = {ETag::PlayerOwned, ETag::Player};
      wand = hero->AddComponent<vostamar::LightningWandMA>();
      // Leaves the explicit Attack calls in the timed loop to set off the strikes.
      wand->autoAttack = false;
      vostamar::TargetPriority rule;
      rule.mustHaveTags = {ETag::EnemyOwned};
      // The farthest of 200 candidates is about 11 units from the origin, well within 30.
      rule.range = 30;
      wand->targetPriorities = {rule};
      // Wider than the one-unit grid, so close neighbours cannot all be struck and the thinning
      // has work to do.
      wand->distanceBetweenAttacks = 2.5f;
      auto weapon = std::make_shared<vostamar::Weapon>();
      weapon->directDamage.push_back({{}, 1, 1});
      wand->weapon = weapon;
    }
    h.Step();
  }
};

void BM_LightningChainOver200Candidates(benchmark::State& state) {
  ChainField field(200);
  for (auto _ : state) {
    field.wand->Attack();
    benchmark::DoNotOptimize(field.wand->possibleAttackTargets.data());
  }
  // Read after the loop, so it is the target count left by the last attack.
  state.counters["struck"] = static_cast<double>(field.wand->possibleAttackTargets.size());
}
BENCHMARK(BM_LightningChainOver200Candidates);

}  // namespace

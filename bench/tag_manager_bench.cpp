// Tag registry hot paths: the nearest, farthest and lowest-health queries every attacker runs,
// over 1,000 and 5,000 tagged objects, with a rule of two required tags and one excluded tag.
// "allocs/query" counts heap allocations inside the timed loop.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "combat/hp.h"
#include "core/tag_manager.h"
#include "core/tagged_object.h"
#include "core/target_priority.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "bench/counting_allocator.h"

namespace {

using vostamar::ETag;
using vostamar::TaggedObject;
using vostamar::TargetPriority;

// A night: `count` enemies spread over a 100 x 100 field, one in twenty of them commanded away
// (excluded). Every object is on the shortest required list, so each query walks all of them.
struct Night {
  eng::EngineHarness harness;
  vostamar::TagManager* registry = nullptr;
  TargetPriority rule;

  explicit Night(int count) {
    eng::Random::InitState(42);
    registry = harness.scene().CreateGameObject("Registry")->AddComponent<vostamar::TagManager>();
    std::vector<vostamar::Hp*> hps;
    for (int i = 0; i < count; ++i) {
      eng::ActivationBatch batch(harness.engine());
      eng::GameObject* go = harness.scene().CreateGameObject("enemy");
      go->transform().SetPosition(
          {eng::Random::Range(-50.0f, 50.0f), 0, eng::Random::Range(-50.0f, 50.0f)});
      auto* t = go->AddComponent<TaggedObject>();
      t->tags = {ETag::EnemyOwned, ETag::AUTO_Alive, ETag::MeeleFighter};
      if (i % 20 == 0) t->tags.push_back(ETag::AUTO_Commanded);
      auto* hp = go->AddComponent<vostamar::Hp>();
      hp->maxHp = 100;
      hps.push_back(hp);
    }
    harness.Step();
    for (vostamar::Hp* hp : hps) hp->hp = eng::Random::Range(1.0f, 100.0f);
    rule.mustHaveTags = {ETag::EnemyOwned, ETag::AUTO_Alive};
    rule.mayNotHaveTags = {ETag::AUTO_Commanded};
    rule.range = 30;
  }
};

template <class Query>
void Run(benchmark::State& state, Query&& query) {
  Night night(static_cast<int>(state.range(0)));
  const glm::vec3 from[4] = {{0, 0, 0}, {20, 0, -10}, {-35, 0, 25}, {10, 0, 40}};
  int i = 0;
  query(night, from[0]);  // warm the work lists
  const long before = bench::Allocations();
  for (auto _ : state) {
    benchmark::DoNotOptimize(query(night, from[i++ & 3]));
  }
  state.counters["allocs/query"] = benchmark::Counter(
      static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations()));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Nearest(benchmark::State& state) {
  Run(state, [](Night& n, const glm::vec3& p) { return n.rule.FindClosestTaggedObject(p); });
}
BENCHMARK(BM_Nearest)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_Farthest(benchmark::State& state) {
  Run(state,
      [](Night& n, const glm::vec3& p) { return n.rule.FindFarthestTaggedObjectWithRange(p); });
}
BENCHMARK(BM_Farthest)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_LowestHealth(benchmark::State& state) {
  Run(state,
      [](Night& n, const glm::vec3& p) { return n.rule.FindLowestHealthObjectInRange(p, false); });
}
BENCHMARK(BM_LowestHealth)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_LowestHealthFew(benchmark::State& state) {
  Run(state, [](Night& n, const glm::vec3& p) {
    TaggedObject* slots[4];
    n.rule.FindLowestHealthTaggedObjects(p, slots, true);
    return slots[0];
  });
}
BENCHMARK(BM_LowestHealthFew)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_NearestFew(benchmark::State& state) {
  Run(state, [](Night& n, const glm::vec3& p) {
    TaggedObject* slots[4];
    n.rule.FindClosestTaggedObjects(p, slots);
    return slots[0];
  });
}
BENCHMARK(BM_NearestFew)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace

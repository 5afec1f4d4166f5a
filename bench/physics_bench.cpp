// Physics hot paths: overlap queries among many colliders, many character controllers moving,
// and a fixed step with many dynamic bodies.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace {

// Times four physics loads: sphere overlaps among resting colliders, overlaps mixed with moves,
// character controllers, and dynamic bodies. Each benchmark builds its scene in a harness of its
// own and steps it before the timed loop, which keeps the first step after creation out of the
// figures. Placement comes from a fixed seed or from index arithmetic, so runs start from the same
// layout.
constexpr int kOverlapBuffer = 200;

eng::GameObject* Ground(eng::EngineHarness& h, float size) {
  eng::GameObject* g = h.scene().CreateGameObject("ground");
  // A box 1 unit high centred at -0.5 has its top at y = 0, the level the start heights below are
  // measured from.
  g->transform().SetPosition({0, -0.5f, 0});
  g->AddComponent<eng::BoxCollider>()->size = {size, 1, size};
  return g;
}

void BM_OverlapSphereAmong2000(benchmark::State& state) {
  eng::EngineHarness h(0.02f);
  uint32_t seed = 12345;
  auto next = [&] {
    // Unsigned overflow wraps, which the generator relies on. The shift leaves 24 bits, which a
    // float holds exactly, so the result is at least 0 and stays below 1.
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1 << 24);
  };
  for (int i = 0; i < 2000; ++i) {
    eng::GameObject* go = h.scene().CreateGameObject("c");
    go->transform().SetPosition({next() * 200 - 100, next() * 4, next() * 200 - 100});
    if (i % 2)
      go->AddComponent<eng::SphereCollider>();
    else
      go->AddComponent<eng::BoxCollider>();
  }
  h.Step();
  std::array<eng::Collider*, kOverlapBuffer> buffer{};
  int64_t found = 0;
  for (auto _ : state) {
    // A centre at most 90 out plus the radius of 10 stays within the 200-unit field. At 2000
    // colliders over 200 x 200 units, a circle of radius 10 covers about 16 centres, far below the
    // buffer's 200.
    const glm::vec3 c(next() * 180 - 90, 2, next() * 180 - 90);
    found += eng::Physics::OverlapSphere(c, 10, buffer);
  }
  state.counters["found/query"] =
      benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OverlapSphereAmong2000);

// A frame's worth of splash queries interleaved with moving colliders (enemies walking between
// the towers' queries): every query first catches up with what moved.
void BM_QueriesInterleavedWithMoves(benchmark::State& state) {
  eng::EngineHarness h(0.02f);
  std::vector<eng::Transform*> movers;
  for (int i = 0; i < 2000; ++i) {
    eng::GameObject* go = h.scene().CreateGameObject("c");
    // A grid of 50 columns and 40 rows, 4 apart: i = 1234 is column 34, row 24, so x = 36 and z =
    // 16.
    go->transform().SetPosition({(i % 50) * 4.0f - 100, 0, (i / 50) * 4.0f - 80});
    go->AddComponent<eng::SphereCollider>();
    if (i % 10 == 0) movers.push_back(&go->transform());
  }
  h.Step();
  std::array<eng::Collider*, kOverlapBuffer> buffer{};
  float t = 0;
  for (auto _ : state) {
    t += 0.01f;
    for (size_t i = 0; i < movers.size(); ++i) {
      // The sine steps add up to a swing of about 2 units at most, so movers stay near their grid
      // places however long the run.
      movers[i]->Translate({std::sin(t + static_cast<float>(i)) * 0.01f, 0, 0}, true);
      if (i % 4 == 0) eng::Physics::OverlapSphere(movers[i]->position(), 10, buffer);
    }
  }
  // Items are queries: 200 movers with one query per four gives 50 an iteration.
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(movers.size() / 4));
}
BENCHMARK(BM_QueriesInterleavedWithMoves)->Unit(benchmark::kMicrosecond);

void BM_300CharacterControllersMovePerStep(benchmark::State& state) {
  eng::EngineHarness h(0.02f);
  Ground(h, 400);
  std::vector<eng::CharacterController*> ccs;
  for (int i = 0; i < 300; ++i) {
    eng::GameObject* go = h.scene().CreateGameObject("hero");
    go->transform().SetPosition({(i % 20) * 3.0f - 30, 1.05f, (i / 20) * 3.0f - 30});
    ccs.push_back(go->AddComponent<eng::CharacterController>());
  }
  h.Step();
  int frame = 0;
  for (auto _ : state) {
    const float a = static_cast<float>(frame++) * 0.05f;
    const glm::vec3 v(std::cos(a) * 4, -1, std::sin(a) * 4);
    // Move takes a displacement, so the velocity is scaled by the harness's 0.02 s step. The -1 in
    // y pushes each controller down by 0.02 per call.
    for (eng::CharacterController* cc : ccs) cc->Move(v * 0.02f);
    h.Step();
  }
  state.SetItemsProcessed(state.iterations() * 300);
}
BENCHMARK(BM_300CharacterControllersMovePerStep)->Unit(benchmark::kMillisecond);

void BM_FixedStepWith500Bodies(benchmark::State& state) {
  eng::EngineHarness h(0.02f);
  Ground(h, 200);
  for (int i = 0; i < 500; ++i) {
    eng::GameObject* go = h.scene().CreateGameObject("crate");
    // Two layers of 25 x 10: i = 260 is column 10, row 0, layer 1, giving x = -3, y = 1.7, z = -7.
    go->transform().SetPosition(
        {(i % 25) * 1.5f - 18, 0.5f + (i / 250) * 1.2f, ((i / 25) % 10) * 1.5f - 7});
    if (i % 2)
      go->AddComponent<eng::SphereCollider>();
    else
      go->AddComponent<eng::BoxCollider>();
    go->AddComponent<eng::Rigidbody>();
  }
  eng::PhysicsWorld& world = eng::PhysicsWorld::Of(h.engine());
  h.Step(10);
  // Steps the physics world directly, leaving the rest of the engine's frame out of the timing.
  for (auto _ : state) world.Step(0.02f);
}
BENCHMARK(BM_FixedStepWith500Bodies)->Unit(benchmark::kMillisecond);

}  // namespace

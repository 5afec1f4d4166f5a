// Navigation hot paths: building a level's graph, answering path requests, updating a crowd.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/navigation/nav_agent.h"
#include "engine/navigation/nav_mesh_source.h"
#include "engine/navigation/navigation_world.h"

namespace {

using namespace eng;

// Times three navigation loads on one synthetic island: building its graph, answering a batch of
// path requests and moving a crowd. Island's constructor only places source geometry, and the
// graph comes from Build. The path and crowd benchmarks therefore call Build once before their
// timed loops, ahead of RandomPoint, which queries the world for the nearest position. The build
// benchmark times that call itself.
constexpr float kIslandSize = 100.0f;  ///< Edge of the island, units.
constexpr int kTerrainQuads = 50;      ///< Terrain quads per edge.
constexpr int kRocks = 40;             ///< Boxes scattered on the island.

/// A 100 x 100 island: gently rolling terrain with rocks on it.
struct Island {
  EngineHarness harness;
  NavigationWorld* world = nullptr;
  // The fixed seed gives each Island the same number sequence: rocks draw first, then points. An
  // extra draw shifts everything after it.
  SeededRandom rng{11};

  Island() {
    world = harness.engine().AddModule(std::make_unique<NavigationWorld>(&harness.engine()));
    NavGraphSettings ground;
    ground.name = "Ground";
    world->AddGraph(ground);
    auto* terrain = harness.scene().CreateGameObject("Terrain")->AddComponent<NavMeshSource>();
    const float step = kIslandSize / kTerrainQuads;
    auto height = [](float x, float z) { return 0.6f * std::sin(x * 0.15f) * std::cos(z * 0.11f); };
    for (int i = 0; i <= kTerrainQuads; ++i) {
      for (int j = 0; j <= kTerrainQuads; ++j) {
        // With a step of 100 / 50 = 2, i = 0 gives -50 and i = 50 gives 50. The inclusive loops
        // make 51 x 51 vertices for 50 x 50 quads.
        const float x = -kIslandSize / 2 + i * step, z = -kIslandSize / 2 + j * step;
        terrain->vertices.push_back({x, height(x, z), z});
      }
    }
    for (int i = 0; i < kTerrainQuads; ++i) {
      for (int j = 0; j < kTerrainQuads; ++j) {
        // Vertices lie in rows of 51 along z. For i = 1, j = 2: a = 53, b = 54, c = 104, d = 105.
        // Both triangles wind the same way, with normals up by the right-hand rule.
        const int a = i * (kTerrainQuads + 1) + j, b = a + 1, c = a + kTerrainQuads + 1, d = c + 1;
        terrain->indices.insert(terrain->indices.end(), {a, b, d, a, d, c});
      }
    }
    auto* rocks = harness.scene().CreateGameObject("Rocks")->AddComponent<NavMeshSource>();
    for (int i = 0; i < kRocks; ++i) {
      rocks->AddBox({Range(-45, 45), 1, Range(-45, 45)}, {Range(1, 4), 3, Range(1, 4)});
    }
  }
  float Range(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(rng.NextDouble()); }
  glm::vec3 RandomPoint() {
    // Samples stop 2 units short of the edge at 50. Their y is 0, so the nearest query also
    // supplies the height.
    return world->GetNearest({Range(-48, 48), 0, Range(-48, 48)}).position;
  }
};

void BM_BuildIsland(benchmark::State& state) {
  Island island;
  for (auto _ : state) benchmark::DoNotOptimize(island.world->Build());
}
BENCHMARK(BM_BuildIsland)->Unit(benchmark::kMillisecond);

void BM_ThousandPathRequests(benchmark::State& state) {
  Island island;
  island.world->Build();
  // Matches the 1000 requests queued per iteration, so the count does not split a batch; the huge
  // time budget keeps the clock from doing so.
  island.world->pathsPerFrame = 1000;
  island.world->pathBudgetMilliseconds = 1e6f;
  std::vector<std::pair<glm::vec3, glm::vec3>> ends;
  for (int i = 0; i < 1000; ++i) ends.emplace_back(island.RandomPoint(), island.RandomPoint());
  int failed = 0;
  for (auto _ : state) {
    for (auto& [from, to] : ends) {
      // The callback adds to a counter that outlives the loop, hence the division by iterations
      // below.
      island.world->RequestPath(from, to, GraphMask::Everything(),
                                [&failed](Path& p) { failed += p.error ? 1 : 0; });
    }
    island.world->ProcessPathRequests();
  }
  state.counters["paths/s"] =
      benchmark::Counter(1000.0 * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["failed"] = failed / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ThousandPathRequests)->Unit(benchmark::kMillisecond);

void BM_CrowdUpdate(benchmark::State& state) {
  Island island;
  island.world->Build();
  const int count = static_cast<int>(state.range(0));
  std::vector<NavAgent*> agents;
  std::vector<glm::vec3> goals;
  for (int i = 0; i < count; ++i) {
    GameObject* go = island.harness.scene().CreateGameObject("Agent");
    // Packed into the middle, so agents have neighbours to avoid.
    go->transform().SetPosition(
        island.world->GetNearest({island.Range(-15, 15), 0, island.Range(-15, 15)}).position);
    agents.push_back(go->AddComponent<NavAgent>());
    goals.push_back(island.RandomPoint());
  }
  constexpr float kDt = 1.0f / 60.0f;
  for (auto _ : state) {
    // Positions carry over between iterations while the goals stay fixed, so later iterations time
    // a crowd that has left its starting places.
    for (size_t i = 0; i < agents.size(); ++i) {
      agents[i]->SetTarget(goals[i], 2, 2.3f, goals[i]);
      Transform& t = agents[i]->transform();
      t.SetPosition(t.position() + agents[i]->CalculateMovementDelta(kDt));
    }
    island.world->UpdateAgents(kDt);
  }
}
BENCHMARK(BM_CrowdUpdate)->Arg(300)->Unit(benchmark::kMicrosecond);

}  // namespace

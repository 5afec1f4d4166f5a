// A frame in which a triggered knockback throws 60 of 200 raiders: the shape test over all of
// them, 60 pushes with their nearest-ground queries, and the frame that flies them. Between
// iterations (untimed) the thrown raiders land and recover, so every iteration throws the same 60.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "combat/knockback/knockback_behavior.h"
#include "combat/knockback/knockback_triggered_auto.h"
#include "combat/pathfind_movement_enemy.h"
#include "core/game_start.h"
#include "core/tag_manager.h"
#include "engine/content/content.h"
#include "engine/content/instantiate.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/navigation/nav_mesh_source.h"
#include "engine/navigation/navigation_world.h"

namespace {

using namespace vostamar;

struct ThrowField {
  eng::EngineHarness h{1.0f / 60.0f};
  KnockbackTriggeredAuto* thrower = nullptr;
  std::vector<KnockbackBehavior*> raiders;
  std::vector<glm::vec3> starts;

  ThrowField() {
    eng::Log::SetDefaultSinkLevel(eng::LogLevel::Error);
    auto* world = h.engine().AddModule(std::make_unique<eng::NavigationWorld>(&h.engine()));
    eng::NavGraphSettings ground;
    ground.name = "Ground";
    world->AddGraph(ground);
    eng::NavGraphSettings backup;
    backup.name = "Backup";
    world->AddGraph(backup);
    h.scene().CreateGameObject("Floor")->AddComponent<eng::NavMeshSource>()->AddPlane(
        glm::vec3(0), glm::vec2(90, 90));
    world->Build();
    eng::Content& content = eng::Content::Install(h.engine(), eng::Content::FindRoot());
    RegisterAllGameTypes(content.types());
    h.scene().CreateGameObject("Registry")->AddComponent<TagManager>();
    eng::Random::InitState(3);
    const eng::Template raider = content.LoadTemplate("templates/waves/enemies/raider.json");
    // 60 within the reach of 6 (some within 3.5, so it triggers), 140 farther out.
    for (int i = 0; i < 200; ++i) {
      const float a = 2.399963f * static_cast<float>(i);  // golden-angle spiral
      const float r = i < 60 ? 1.0f + 4.8f * std::sqrt(static_cast<float>(i) / 60.0f)
                             : 8.0f + 30.0f * std::sqrt(static_cast<float>(i - 60) / 140.0f);
      eng::GameObject* e = eng::Instantiate(raider, glm::vec3(std::cos(a) * r, 0, std::sin(a) * r),
                                            glm::quat(1, 0, 0, 0));
      e->GetComponent<PathfindMovementEnemy>()->recalculatePathInterval = 1e6f;
      raiders.push_back(e->GetComponent<KnockbackBehavior>());
      starts.push_back(e->transform().position());
    }
    {
      eng::ActivationBatch batch(h.engine());
      thrower = h.scene().CreateGameObject("Thrower")->AddComponent<KnockbackTriggeredAuto>();
      thrower->maxForce = 4;
      thrower->maxRange = 6;
      thrower->mustHaveTags = {ETag::EnemyOwned, ETag::AUTO_Alive};
    }
    h.Step(2);
    thrower->SetEnabled(false);  // the benchmark pulls the trigger itself
  }
  int Thrown() const {
    int n = 0;
    for (const KnockbackBehavior* kb : raiders) n += kb->knockingBack ? 1 : 0;
    return n;
  }
  /// Lands everyone and puts them back where they stood.
  void SettleAll() {
    for (int i = 0; i < 120 && Thrown() > 0; ++i) h.Step();
    for (size_t i = 0; i < raiders.size(); ++i) raiders[i]->transform().SetPosition(starts[i]);
  }
};

void BM_TriggeredKnockbackThrows60Of200(benchmark::State& state) {
  ThrowField field;
  int thrown = 0;

  for (auto _ : state) {
    benchmark::DoNotOptimize(field.thrower->TryKnockback());
    field.h.Step();
    state.PauseTiming();
    thrown = field.Thrown();
    field.SettleAll();
    state.ResumeTiming();
  }
  state.counters["thrown"] = thrown;
}
BENCHMARK(BM_TriggeredKnockbackThrows60Of200)->Unit(benchmark::kMicrosecond);

}  // namespace

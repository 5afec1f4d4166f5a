// One frame of a night's fight: 40 archer towers and 200 raider archers shooting at each other,
// with their targeting, cooldowns and projectiles in flight. Nobody goes down, so every frame
// measures the same steady state.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "combat/auto_attack.h"
#include "combat/hp.h"
#include "combat/pathfind_movement_enemy.h"
#include "combat/projectiles/aimbot_projectile.h"
#include "combat/register_types.h"
#include "core/game_start.h"
#include "core/tag_manager.h"
#include "engine/content/content.h"
#include "engine/content/instantiate.h"
#include "engine/content/type_registry.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/physics/register_types.h"

namespace {

struct Battlefield {
  eng::EngineHarness h{1.0f / 60.0f};
  eng::Content& content;
  explicit Battlefield(int towers, int enemies)
      : content(eng::Content::Install(h.engine(), eng::Content::FindRoot())) {
    eng::RegisterPhysicsTypes(content.types());
    vostamar::RegisterCombatTypes(content.types());
    vostamar::RegisterAllGameTypes(content.types());
    h.scene().CreateGameObject("Registry")->AddComponent<vostamar::TagManager>();
    eng::Random::InitState(7);
    const eng::Template tower = content.LoadTemplate("templates/towers/archer_tower.json");
    const eng::Template raider = content.LoadTemplate("templates/waves/enemies/archer.json");
    for (int i = 0; i < towers; ++i) {
      const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(towers);
      eng::GameObject* t = eng::Instantiate(tower, glm::vec3(std::cos(a), 0, std::sin(a)) * 20.0f,
                                            glm::quat(1, 0, 0, 0));
      t->GetComponent<vostamar::Hp>()->invulnerable = true;
    }
    for (int i = 0; i < enemies; ++i) {
      const glm::vec2 p = eng::Random::insideUnitCircle() * 22.0f;
      eng::GameObject* e = eng::Instantiate(raider, glm::vec3(p.x, 0, p.y), glm::quat(1, 0, 0, 0));
      auto* hp = e->GetComponent<vostamar::Hp>();
      hp->maxHp = 1e9f;
      e->GetComponent<vostamar::PathfindMovementEnemy>()->SetEnabled(false);  // stands to shoot
    }
    h.Step(120);  // two seconds: every cooldown has run once and arrows are in the air
  }
  int ProjectilesInFlight() {
    int n = 0;
    for (auto& go : h.scene().objects())
      if (go->alive() && go->activeSelf() && go->GetComponent<vostamar::AimbotProjectile>()) ++n;
    return n;
  }
};

void BM_CombatStep(benchmark::State& state) {
  Battlefield field(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) field.h.Step();
  state.counters["projectilesInFlight"] = field.ProjectilesInFlight();
  state.counters["objects"] = static_cast<double>(field.h.scene().objects().size());
}
BENCHMARK(BM_CombatStep)->Args({40, 200})->Args({10, 50})->Unit(benchmark::kMicrosecond);

// The worst frame: every attacker's cooldown runs out at once, so all of them search for a
// target and fire in the same step.
void BM_CombatVolley(benchmark::State& state) {
  Battlefield field(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  std::vector<vostamar::AutoAttack*> attackers = eng::FindObjectsOfType<vostamar::AutoAttack>();
  for (auto _ : state) {
    for (vostamar::AutoAttack* a : attackers) a->cooldown = 0;
    field.h.Step();
  }
  state.counters["attackers"] = static_cast<double>(attackers.size());
  state.counters["projectilesInFlight"] = field.ProjectilesInFlight();
}
BENCHMARK(BM_CombatVolley)->Args({40, 200})->Unit(benchmark::kMicrosecond);

}  // namespace

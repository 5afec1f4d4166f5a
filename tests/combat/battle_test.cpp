// A small headless battle on the demo content: an archer tower and a cannon tower before the
// castle against ten of the waves' raiders and archers walking straight at them, with no navmesh.
#include <gtest/gtest.h>

#include <vector>

#include "combat/auto_attack.h"
#include "combat/hp.h"
#include "combat/pathfind_movement.h"
#include "combat/pathfind_movement_enemy.h"
#include "core/game_start.h"
#include "core/tag_manager.h"
#include "core/tagged_object.h"
#include "economy/coin.h"
#include "economy/player_interaction.h"
#include "engine/content/content.h"
#include "engine/content/instantiate.h"
#include "engine/content/type_registry.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"

namespace vostamar {
namespace {

/// Walks straight at a point and stops while its attacker has something to hit (test rig only).
class StraightWalker : public PathfindMovement {
 public:
  glm::vec3 goal{0};
  float speed = 2;
  void ClearCurrentPath() override {}
  void Slow(float) override {}
  void GetAgroFromObject(TaggedObject*) override {}
  bool IsSlowed() const override { return false; }
  eng::NavAgent* RVO() const override { return nullptr; }
  void Update() override {
    AutoAttack* attack = GetComponent<AutoAttack>();
    if (attack && attack->FindAutoAttackTarget()) return;
    const glm::vec3 p = transform().position();
    transform().SetPosition(eng::MoveTowards(p, goal, speed * eng::Time::deltaTime()));
  }
};

TEST(Battle, TwoTowersBeatTenRaidersWalkingStraightAtThemAndTheDeadDropCoins) {
  eng::EngineHarness harness;
  eng::Content& content = eng::Content::Install(harness.engine(), VOSTAMAR_SOURCE_DIR "/content");
  RegisterAllGameTypes(content.types());
  harness.scene().CreateGameObject("Registry")->AddComponent<TagManager>();

  auto place = [&](const char* path, glm::vec3 at) {
    eng::Template t = content.LoadTemplate(path);
    EXPECT_TRUE(t.valid()) << path;
    return eng::Instantiate(t, at, glm::quat(1, 0, 0, 0));
  };
  place("templates/buildings/castle.json", glm::vec3(0, 0, -8));
  std::vector<Hp*> towers = {
      place("templates/towers/archer_tower.json", glm::vec3(-4, 0, 0))->GetComponent<Hp>(),
      place("templates/towers/cannon_tower.json", glm::vec3(4, 0, 0))->GetComponent<Hp>()};
  std::vector<eng::Ref<Hp>> enemies;
  for (int i = 0; i < 10; ++i) {
    const bool archer = i % 3 == 2;
    const glm::vec3 start(-6 + 1.3f * i, 0, 28 + (i % 2) * 3);
    eng::GameObject* e = place(archer ? "templates/waves/enemies/archer.json"
                                      : "templates/waves/enemies/raider.json",
                               start);
    // No navmesh here: the test's walker moves them, and the coin a spawner would hand out is set.
    e->GetComponent<PathfindMovementEnemy>()->SetEnabled(false);
    e->GetComponent<Hp>()->coinCount = 1;
    auto* walker = e->AddComponent<StraightWalker>();
    walker->goal = glm::vec3(start.x * 0.5f, 0, 0);
    enemies.emplace_back(e->GetComponent<Hp>());
  }
  EXPECT_EQ(content.TakeErrorCount(), 0) << "the demo content loads cleanly";

  auto standing = [&] {
    int n = 0;
    for (auto& e : enemies) n += e ? 1 : 0;
    return n;
  };
  for (int second = 0; second < 120 && standing() > 0; ++second) harness.StepSeconds(1);

  EXPECT_EQ(standing(), 0) << "every raider died";
  EXPECT_EQ(static_cast<int>(eng::FindObjectsOfType<Coin>().size()), 10) << "one coin each";
  for (Hp* t : towers) EXPECT_TRUE(t->Alive()) << t->gameObject().name();
  EXPECT_TRUE(TagManager::instance->EnemyUnits().empty());
}

}  // namespace
}  // namespace vostamar

// Small headless battles on the game's content, with no navmesh: an archer tower and a cannon
// tower before the castle against ten of the waves' raiders and archers walking straight at them,
// and the bomber walking up to a building.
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

/// A bare field with the game's content and tag registry: templates placed by path.
struct Field {
  eng::EngineHarness harness;
  eng::Content& content = eng::Content::Install(harness.engine(), VOSTAMAR_SOURCE_DIR "/content");
  Field() {
    RegisterAllGameTypes(content.types());
    harness.scene().CreateGameObject("Registry")->AddComponent<TagManager>();
  }
  eng::GameObject* Place(const char* path, glm::vec3 at) {
    eng::Template t = content.LoadTemplate(path);
    EXPECT_TRUE(t.valid()) << path;
    return eng::Instantiate(t, at, glm::quat(1, 0, 0, 0));
  }
};

TEST(Battle, TwoTowersBeatTenRaidersWalkingStraightAtThemAndTheDeadDropCoins) {
  Field field;
  eng::EngineHarness& harness = field.harness;
  eng::Content& content = field.content;
  auto place = [&](const char* path, glm::vec3 at) { return field.Place(path, at); };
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

// The bomber walks up to what it attacks and blows up beside it: the blast hurts the player's
// buildings (twice) and units in reach and no enemy; shot down on its way by a tower, it blows up
// where it fell and the tower is untouched.
TEST(Battle, TheBomberBlowsUpBesideABuildingAndATowerThatShootsItFirstIsUnharmed) {
  struct Case {
    const char* building;
    float start;        // the bomber's distance from the building
    float damageTaken;  // what the building loses
    bool enemyBeside;   // a raider stands by the bomber's way, out of its reach of the building
  };
  for (const Case& c : {Case{"templates/buildings/castle.json", 12, 60, true},
                        Case{"templates/towers/archer_tower.json", 24, 0, false}}) {
    SCOPED_TRACE(c.building);
    Field field;
    eng::EngineHarness& harness = field.harness;
    eng::Content& content = field.content;
    auto place = [&](const char* path, glm::vec3 at) { return field.Place(path, at); };
    Hp* building = place(c.building, glm::vec3(0))->GetComponent<Hp>();
    eng::GameObject* raider =
        c.enemyBeside ? place("templates/waves/enemies/raider.json", glm::vec3(1.5f, 0, 7.5f)) : nullptr;
    if (raider) {
      raider->GetComponent<PathfindMovementEnemy>()->SetEnabled(false);
      raider->GetComponent<AutoAttack>()->SetEnabled(false);
    }
    eng::Ref<Hp> spectator(raider ? raider->GetComponent<Hp>() : nullptr);
    eng::GameObject* bomber = place("templates/waves/enemies/bomber.json", glm::vec3(0, 0, c.start));
    bomber->GetComponent<PathfindMovementEnemy>()->SetEnabled(false);
    bomber->GetComponent<Hp>()->coinCount = 1;
    bomber->AddComponent<StraightWalker>()->goal = glm::vec3(0);
    eng::Ref<eng::GameObject> body(bomber);
    EXPECT_EQ(content.TakeErrorCount(), 0);
    harness.Step();
    const float before = building->hp;

    for (int second = 0; second < 20 && body; ++second) harness.StepSeconds(1);
    harness.StepSeconds(1);

    EXPECT_FALSE(body) << "the bomber is gone";
    EXPECT_FLOAT_EQ(before - building->hp, c.damageTaken);
    if (c.enemyBeside) {
      ASSERT_TRUE(spectator) << "the blast spares enemies";
      EXPECT_FLOAT_EQ(spectator->hp, spectator->maxHp) << "the blast spares enemies";
    }
    EXPECT_EQ(static_cast<int>(eng::FindObjectsOfType<Coin>().size()), 1) << "its coin drops";
  }
}

}  // namespace
}  // namespace vostamar

// Bats on the air graph: a plane 5 units up that only flyers use. They fly over a wall the
// walkers must go round, an archer tower shoots them down, and the hero's sword reaches one that
// hovers over him.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "combat/hp.h"
#include "core/tag_manager.h"
#include "core/tagged_object.h"
#include "core/target_priority.h"
#include "economy/coin.h"
#include "economy/player_interaction.h"
#include "engine/content/content.h"
#include "engine/content/instantiate.h"
#include "engine/core/game_object.h"
#include "engine/navigation/navigation_world.h"
#include "tests/fixtures/game_scene_test.h"

namespace vostamar {
namespace {

using ETag = TagManager::ETag;

// A 60 x 60 ground with a wall across it (x from -20 to 20 at z = 12), the air plane 5 above,
// the castle at the origin and an archer tower south of it.
constexpr const char* kFixture = R"({"objects": [
  {"id": 1, "name": "Navigation", "components": [
    {"type": "NavGraph", "fields": {"graphName": "Enemy Units S", "layerMask": ["Ground"], "agentRadius": 0.5}},
    {"type": "NavGraph", "fields": {"graphName": "Enemy Units Air", "layerMask": ["EnemyFlying"], "agentRadius": 0.5, "cellSize": 0.5}}]},
  {"id": 2, "name": "Registry", "components": [{"type": "TagManager"}]},
  {"id": 3, "name": "Ground", "layer": "Ground", "components": [{"type": "NavMeshSource", "fields": {
    "vertices": [[-30, 0, -30], [30, 0, -30], [30, 0, 30], [-30, 0, 30]], "indices": [0, 2, 1, 0, 3, 2]}}]},
  {"id": 4, "name": "Wall", "layer": "Ground", "position": [0, 2, 12], "components": [{"type": "BoxCollider", "fields": {"size": [40, 4, 1]}}]},
  {"id": 5, "name": "Air", "layer": "EnemyFlying", "components": [{"type": "NavMeshSource", "fields": {
    "vertices": [[-30, 5, -30], [30, 5, -30], [30, 5, 30], [-30, 5, 30]], "indices": [0, 2, 1, 0, 3, 2]}}]},
  {"id": 6, "name": "Castle", "template": "templates/buildings/castle.json", "position": [0, 0, 0]},
  {"id": 7, "name": "Tower", "template": "templates/towers/archer_tower.json", "position": [0, 0, -4]}]})";

class BatsOnTheAirGraph : public test::GameSceneTest {
 protected:
  void Load() {
    eng::Scene& scene = h_.engine().scenes().CreateScene("Bats");
    h_.engine().scenes().SetActiveScene(&scene);
    ASSERT_TRUE(content_->PopulateFromText(scene, kFixture, "bats.json"));
    h_.Step();
    nav_ = h_.engine().GetModule<eng::NavigationWorld>();
    ASSERT_TRUE(nav_->Build());
  }
  eng::GameObject* Bat(const glm::vec3& at) {
    eng::Template t = content_->LoadTemplate("templates/waves/enemies/bat.json");
    EXPECT_TRUE(t.valid());
    return eng::Instantiate(t, at, glm::quat(1, 0, 0, 0));
  }
  eng::NavigationWorld* nav_ = nullptr;
};

TEST_F(BatsOnTheAirGraph, TheyFlyOverTheWallAtFiveUpAndTheTowerShootsThemDown) {
  Load();
  // The plane is a graph of its own: the castle is reached straight over the wall there, while
  // on the ground the path goes round the wall's end.
  const eng::Path air = nav_->FindPathNow({0, 5, 26}, {0, 5, 2}, nav_->GraphMaskFromName("Enemy Units Air"));
  ASSERT_FALSE(air.error);
  for (const glm::vec3& p : air.points) EXPECT_NEAR(p.y, 5, 0.3f);
  EXPECT_LT(air.points.size(), 3u) << "a straight line over the wall";
  const eng::Path ground = nav_->FindPathNow({0, 0, 26}, {0, 0, 2}, nav_->GraphMaskFromName("Enemy Units S"));
  ASSERT_FALSE(ground.error);
  bool round = false;
  for (const glm::vec3& p : ground.points) round = round || std::abs(p.x) > 19;
  EXPECT_TRUE(round) << "walkers go round the wall";

  std::vector<eng::Ref<Hp>> bats;
  for (int i = 0; i < 3; ++i) {
    bats.emplace_back(Bat({-4.0f + 4.0f * i, 5, 26})->GetComponent<Hp>());
    bats.back()->coinCount = 1;  // what a spawner hands out
  }
  EXPECT_EQ(content_->TakeErrorCount(), 0) << "the bat loads cleanly";
  float lowest = 100, highest = -100, nearest = 100;
  for (int step = 0; step < 30 * 30; ++step) {
    h_.Step();
    bool any = false;
    for (auto& b : bats) {
      if (!b) continue;
      any = true;
      const glm::vec3 p = b->transform().position();
      lowest = std::min(lowest, p.y);
      highest = std::max(highest, p.y);
      nearest = std::min(nearest, glm::length(glm::vec2(p.x, p.z)));
    }
    if (!any) break;
  }
  for (auto& b : bats) EXPECT_FALSE(b) << "shot down";
  EXPECT_GT(lowest, 4.5f);
  EXPECT_LT(highest, 5.5f);
  EXPECT_LT(nearest, 16) << "they came over the wall towards the castle";
  // Their coins fall near the ground, where the hero can pick them up.
  const auto coins = eng::FindObjectsOfType<Coin>();
  EXPECT_EQ(coins.size(), 3u);
  for (Coin* c : coins) EXPECT_LT(c->transform().position().y, 1.5f);
}

TEST_F(BatsOnTheAirGraph, TheHerosSwordReachesABatHoveringOverHim) {
  Load();
  eng::GameObject* bat = Bat({10, 5, 10});
  h_.Step();
  TargetPriority sword;  // the hero's sword: any living enemy within 2.5 of his attack point
  sword.mustHaveTags = {ETag::EnemyOwned, ETag::AUTO_Alive};
  sword.range = 2.5f;
  const glm::vec3 under = bat->transform().position() * glm::vec3(1, 0, 1) + glm::vec3(0, 1, 0);
  EXPECT_EQ(sword.FindClosestTaggedObject(under), bat->GetComponent<TaggedObject>());
  EXPECT_EQ(sword.FindClosestTaggedObject(under + glm::vec3(4, 0, 0)), nullptr);
}

}  // namespace
}  // namespace vostamar

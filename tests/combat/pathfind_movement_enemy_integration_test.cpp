// Fifty enemies on a small real navmesh: from two spawn areas, around a wall, to the castle.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "combat/pathfind_movement_enemy.h"
#include "engine/core/random.h"
#include "engine/navigation/navmesh_cut.h"
#include "engine/physics/collider.h"
#include "tests/combat/movement_test_world.h"

namespace vostamar {
namespace {

using testing::MoverWorld;

constexpr int kEnemies = 50;
constexpr float kWallHalfLength = 12;  // the wall spans x in [-12, 12] at z = 0
const glm::vec3 kCastle(0, 0, -12);
constexpr float kQueueRadius = 9;  // enemies nearer the castle than this queue for a place

float Horizontal(const glm::vec3& a, const glm::vec3& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
}

TEST(EnemyMoverIntegration, FiftyEnemiesWalkAroundTheWallToTheCastleKeepingApartOnTheWay) {
  eng::Random::InitState(11);
  MoverWorld w(1.0f / 30.0f);
  // Every queued path is answered by its count, not by the clock: the same run on any machine.
  w.world->pathBudgetMilliseconds = 1e6f;
  w.OpenFloor({0, 0, 0}, {40, 40});
  w.Wall({0, 1, 0}, {2 * kWallHalfLength, 2, 1});
  TaggedObject* castle =
      w.Tagged({ETag::PlayerOwned, ETag::Building, ETag::CastleCenter}, kCastle, "Castle");
  auto* cut = castle->gameObject().AddComponent<eng::NavmeshCut>();
  cut->shape = eng::NavmeshCut::Shape::Cylinder;
  cut->radius = 1.5f;
  // Enemies measure to the castle's walls, so each heads for its own side of it.
  auto* walls = castle->gameObject().AddComponent<eng::SphereCollider>();
  walls->radius = 1.5f;
  castle->colliderForBigOjectsToMeasureDistance = eng::Ref<eng::Collider>(walls);
  w.Build();
  w.harness.Step(2);  // the castle's cut is in

  std::vector<PathfindMovementEnemy*> enemies;
  for (const float spawnX : {-8.0f, 8.0f}) {
    for (int i = 0; i < kEnemies / 2; ++i) {
      const glm::vec3 at(spawnX + 1.2f * static_cast<float>(i % 5 - 2), 0,
                         12 + 1.2f * static_cast<float>(i / 5 - 2));
      enemies.push_back(w.Enemy(
          at,
          [](PathfindMovementEnemy& m) {
            m.targetPriorities = {MoverWorld::Rule({ETag::CastleCenter}, 1000)};
            m.keepDistanceOf = 1.5f;
            m.movementSpeed = 3;
            m.recalculatePathInterval = 0.5f;
          },
          false));
    }
  }

  float closestOnTheWay = 1e9f;
  bool throughWall = false;
  std::vector<glm::vec3> last(enemies.size());
  for (size_t i = 0; i < enemies.size(); ++i) last[i] = enemies[i]->transform().position();
  auto allArrived = [&] {
    for (PathfindMovementEnemy* e : enemies)
      if (Horizontal(e->transform().position(), kCastle) > 9) return false;
    return true;
  };
  bool arrived = false;
  for (int frame = 0; frame < 90 * 30 && !arrived; ++frame) {
    w.harness.Step();
    for (size_t i = 0; i < enemies.size(); ++i) {
      const glm::vec3 p = enemies[i]->transform().position();
      if ((last[i].z > 0) != (p.z > 0) && std::fabs(p.x) < kWallHalfLength) throughWall = true;
      last[i] = p;
      for (size_t j = i + 1; j < enemies.size(); ++j) {
        const float d = Horizontal(p, enemies[j]->transform().position());
        if (Horizontal(p, kCastle) > kQueueRadius &&
            Horizontal(enemies[j]->transform().position(), kCastle) > kQueueRadius)
          closestOnTheWay = std::min(closestOnTheWay, d);
      }
    }
    arrived = allArrived();
  }
  EXPECT_TRUE(arrived) << "every enemy within 9 units of the castle";

  // The queue at the castle: those behind keep pressing towards it, those in front stand at
  // their distance; nobody is pushed into anybody.
  float closestInTheQueue = 1e9f;
  for (int frame = 0; frame < 10 * 30; ++frame) {
    w.harness.Step();
    for (size_t i = 0; i < enemies.size(); ++i)
      for (size_t j = i + 1; j < enemies.size(); ++j)
        closestInTheQueue =
            std::min(closestInTheQueue, Horizontal(enemies[i]->transform().position(),
                                                   enemies[j]->transform().position()));
  }
  EXPECT_GT(closestInTheQueue, 0.6f);
  EXPECT_FALSE(throughWall) << "the wall is walked around, never through";
  // Agents have a radius of 0.4: on the way they brush at most.
  EXPECT_GT(closestOnTheWay, 0.6f);
  for (PathfindMovementEnemy* e : enemies) {
    EXPECT_LT(e->transform().position().z, 0);
    EXPECT_GT(Horizontal(e->transform().position(), kCastle), 1.5f) << "not inside the castle";
  }
}

}  // namespace
}  // namespace vostamar

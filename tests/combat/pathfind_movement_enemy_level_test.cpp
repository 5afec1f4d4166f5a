// The demo level's graphs, loaded from its scene file: the ground graph walks around the cliffs,
// the river and the castle walls; the backup graph, with its narrower clearance, also takes the
// slit between the northern cliffs.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <string>

#include "core/game_start.h"
#include "engine/core/game_object.h"
#include "waves/enemy_spawn_line.h"
#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/navigation/navigation_world.h"
#include "engine/physics/physics.h"
#include "engine/services/files.h"

namespace vostamar {
namespace {

// Loads the DemoLevel scene into a fresh engine for each test, asks its navigation world for paths
// and checks the returned points against coordinates of the level. SetUp adds the navigation
// world, installs the content and its types, then loads the scene and steps it, so the queries run
// on finished graphs. PathOn turns a graph name into a mask and gets a path back at once, and Any
// turns that path into a yes or no about where it passes. Routes are told apart by their points
// alone, so a threshold such as |x| > 16 needs a detour to have a corner beyond it.
class DemoLevelPathing : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's directory; the
    // removal below clears what an earlier process with the same id may have left.
    data_ = std::filesystem::temp_directory_path() /
            ("vostamar_demo_pathing_" + std::to_string(::getpid()));
    std::filesystem::remove_all(data_);
    eng::Files::SetPersistentDataPath(data_.string());
    world_ = h_.engine().AddModule(std::make_unique<eng::NavigationWorld>(&h_.engine()));
    eng::Content& content = eng::Content::Install(h_.engine(), VOSTAMAR_SOURCE_DIR "/content");
    RegisterAllGameTypes(content.types());
    // A fatal failure here keeps the test body from running, so the tests can use world_ without
    // checking that the level loaded.
    ASSERT_NE(h_.engine().scenes().LoadScene("DemoLevel"), nullptr);
    h_.Step(3);  // the castle walls' cuts are in
  }
  void TearDown() override {
    // The scene's objects go while their data directory still exists; h_ itself lives on until the
    // fixture is destroyed, after TearDown.
    h_.engine().scenes().DestroyEverything();
    std::filesystem::remove_all(data_);
  }
  eng::Path PathOn(const char* graph, const glm::vec3& from, const glm::vec3& to) {
    return world_->FindPathNow(from, to, world_->GraphMaskFromName(graph));
  }
  // Looks at the path's points, not at the segments between them, and is false for an empty path.
  // The plain function pointer accepts only lambdas without captures.
  static bool Any(const eng::Path& p, bool (*test)(const glm::vec3&)) {
    for (const glm::vec3& q : p.points)
      if (test(q)) return true;
    return false;
  }

  eng::EngineHarness h_{1.0f / 30.0f};
  eng::NavigationWorld* world_ = nullptr;
  std::filesystem::path data_;
};

TEST_F(DemoLevelPathing, EveryGraphIsBuiltAndEveryoneReachesTheCastleThroughItsGate) {
  for (const char* graph : {"Ground", "Enemy Units S", "Enemy Units L", "Enemy Units Backup"}) {
    // Fatal, because a negative index must not reach isGraphBuilt on the next line.
    ASSERT_GE(world_->GraphIndexFromName(graph), 0) << graph;
    EXPECT_TRUE(world_->isGraphBuilt(world_->GraphIndexFromName(graph))) << graph;
  }
  EXPECT_TRUE(world_->cutsUpToDate());
  // From five points along every spawn line of the scene, on both graphs.
  std::vector<glm::vec3> spawns;
  for (EnemySpawnLine* line : eng::FindObjectsOfType<EnemySpawnLine>(true)) {
    std::vector<glm::vec3> corners;
    for (eng::Transform* t : line->transform().children()) corners.push_back(t->position());
    // The two children are the ends of the line. The loop below indexes both and blends between
    // them: f = 0.25 gives a point a quarter of the way from the first to the second.
    ASSERT_EQ(corners.size(), 2u) << line->gameObject().name();
    for (float f : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f})
      spawns.push_back(corners[0] + (corners[1] - corners[0]) * f);
  }
  // 3 lines times 5 points. Without this count, a scene with no spawn lines would pass the loops
  // below without testing a path.
  ASSERT_EQ(spawns.size(), 15u) << "three spawn lines";
  for (const char* graph : {"Enemy Units S", "Enemy Units L", "Enemy Units Backup"})
    for (const glm::vec3& spawn : spawns) {
      const eng::Path p = PathOn(graph, spawn, {0, 0, 0});
      ASSERT_FALSE(p.error) << graph << " " << spawn.x << ", " << spawn.z;
      EXPECT_LT(eng::Distance(p.points.back(), {0, 0, 0}), 0.5f);
      // The walls close the castle but for the southern gate.
      EXPECT_TRUE(Any(p, [](const glm::vec3& q) { return q.z < -6.5f; })) << spawn.x;
      // The line stands on the plateau: the land is just under its points, and the path starts
      // there.
      eng::RaycastHit ground;
      // The ray starts 10 above the spawn point and is 20 long, so it finds land down to 10 below
      // it.
      ASSERT_TRUE(eng::Physics::Raycast(spawn + glm::vec3(0, 10, 0), {0, -1, 0}, ground, 20,
                                        eng::LayerMask::GetMask({"Ground"}),
                                        eng::QueryTriggerInteraction::Ignore));
      EXPECT_NEAR(ground.point.y, spawn.y, 0.3f) << spawn.x << ", " << spawn.z;
      EXPECT_LT(glm::length(glm::vec2(p.points.front().x - spawn.x, p.points.front().z - spawn.z)),
                0.3f);
    }
}

TEST_F(DemoLevelPathing, TheGroundGraphGoesAroundTheCliffsAndTheRiver) {
  // Both ends have |x| of at most 8, so a point beyond 16 can only come from a detour.
  const eng::Path north = PathOn("Ground", {-8, 0, 34}, {0, 0, 12});
  ASSERT_FALSE(north.error);
  EXPECT_TRUE(Any(north, [](const glm::vec3& q) { return std::fabs(q.x) > 16; }))
      << "around an end of the cliffs";
  const eng::Path east = PathOn("Ground", {34, 0, -8}, {20, 0, -8});
  ASSERT_FALSE(east.error);
  // Both ends lie at z = -8, so a point past z = 4 means at least 12 units of sideways travel.
  EXPECT_TRUE(Any(east, [](const glm::vec3& q) { return q.z > 4; })) << "around the river's end";
}

TEST_F(DemoLevelPathing, TheBackupGraphSqueezesThroughTheCliffSlit) {
  const eng::Path backup = PathOn("Enemy Units Backup", {-8, 0, 34}, {0, 0, 12});
  ASSERT_FALSE(backup.error);
  for (const glm::vec3& q : backup.points) EXPECT_LT(std::fabs(q.x), 16) << "straight through";
  const eng::Path ground = PathOn("Ground", {-8, 0, 34}, {0, 0, 12});
  // Sums the straight pieces between neighbouring points; a path of one point or none has length
  // 0.
  auto length = [](const eng::Path& p) {
    float l = 0;
    for (size_t i = 1; i < p.points.size(); ++i) l += eng::Distance(p.points[i - 1], p.points[i]);
    return l;
  };
  // The same ends on both graphs, so the difference is the detour itself; the backup route must
  // save more than 5 units.
  EXPECT_LT(length(backup) + 5, length(ground));
}

}  // namespace
}  // namespace vostamar

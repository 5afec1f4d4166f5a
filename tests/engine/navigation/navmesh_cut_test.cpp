/*
 * Checks that box and cylinder cuts take floor out of a built navmesh and give it back, by asking
 * whether a path gets through a corridor or whether a small search finds any navmesh at a point.
 * Apart from the last test, the graphs are built first; a cut is then switched on, moved, disabled
 * or destroyed, the harness is stepped, and only then is the graph queried. The last test turns
 * the order round, with the cut placed before the world exists. The corridor tests share one
 * fixture whose cut starts inactive, so each begins with an open corridor.
 */
#include "engine/navigation/navmesh_cut.h"

#include <gtest/gtest.h>

#include "nav_test_level.h"

namespace eng {
namespace {

using test::NavLevel;

/// A 4-wide corridor from z = -10 to z = 10.
struct CorridorTest : ::testing::Test {
  NavLevel level;
  GameObject* building = nullptr;
  NavmeshCut* cut = nullptr;

  void SetUp() override {
    level.Floor({0, 0, 0}, {4, 20});
    ASSERT_TRUE(level.world->Build());
    building = level.harness.scene().CreateGameObject("Building");
    building->transform().SetPosition({0, 0, 0});
    building->SetActive(false);
    cut = building->AddComponent<NavmeshCut>();
    // 6 across overhangs the 4-wide floor on both sides, so the cut leaves no strip to squeeze
    // through.
    cut->size = {6, 2, 1};
  }
  // A path from z = -8 to z = 8 has to cross the middle of the floor, so it ends in an error once
  // a cut severs the corridor. FindPathNow answers within the call; only the cuts need steps
  // beforehand.
  bool Open() {
    return !level.world->FindPathNow({0, 0, -8}, {0, 0, 8}, GraphMask::Everything()).error;
  }
};

TEST_F(CorridorTest, ACutAcrossTheCorridorBlocksItAndItsRemovalOpensIt) {
  EXPECT_TRUE(Open());
  building->SetActive(true);
  // The cut reaches the graph during stepping. Checking cutsUpToDate() before Open() shows that
  // the path result reflects the cut and not work still waiting.
  level.harness.Step(2);
  EXPECT_TRUE(level.world->cutsUpToDate());
  EXPECT_FALSE(Open());
  cut->SetEnabled(false);
  level.harness.Step(2);
  EXPECT_TRUE(level.world->cutsUpToDate());
  EXPECT_TRUE(Open());
}

TEST(NavmeshCutGraphs, ACutNamingGraphsLeavesTheOthersWhole) {
  // With false the level brings no graph of its own, so the two added below are the only ones.
  NavLevel level(false);
  NavGraphSettings ground, backup;
  ground.name = "Ground";
  backup.name = "Backup";
  level.world->AddGraph(ground);
  level.world->AddGraph(backup);
  level.Floor({0, 0, 0}, {4, 20});
  ASSERT_TRUE(level.world->Build());
  GameObject* wall = level.harness.scene().CreateGameObject("Castle wall");
  // The wall stays inactive until its size and graph names are set, so it never cuts with default
  // values.
  wall->SetActive(false);
  auto* cut = wall->AddComponent<NavmeshCut>();
  cut->size = {6, 2, 1};
  cut->graphs = {"Ground"};
  wall->SetActive(true);
  level.harness.Step(2);
  EXPECT_TRUE(level.world->cutsUpToDate());
  // Each search is held to one graph by its mask; otherwise a route over the uncut graph would
  // hide the blocked one.
  auto open = [&](const char* graph) {
    return !level.world->FindPathNow({0, 0, -8}, {0, 0, 8}, level.world->GraphMaskFromName(graph))
                .error;
  };
  EXPECT_FALSE(open("Ground"));
  EXPECT_TRUE(open("Backup"));
  EXPECT_TRUE(cut->Cuts("Ground"));
  EXPECT_FALSE(cut->Cuts("Backup"));
  cut->graphs.clear();
  EXPECT_TRUE(cut->Cuts("Backup")) << "no names: every graph";
}

TEST_F(CorridorTest, DestroyingTheCutOpensTheCorridor) {
  building->SetActive(true);
  level.harness.Step(2);
  ASSERT_FALSE(Open());
  Destroy(building);
  level.harness.Step(2);
  EXPECT_TRUE(Open());
}

TEST_F(CorridorTest, AMovedCutFollowsItsObject) {
  building->SetActive(true);
  level.harness.Step(2);
  ASSERT_FALSE(Open());
  // The floor ends at z = 10, so at z = 20 the cut covers none of it. At z = 3 it lies between the
  // path's ends again.
  building->transform().SetPosition({0, 0, 20});  // off the corridor
  level.harness.Step(2);
  EXPECT_TRUE(Open());
  building->transform().SetPosition({0, 0, 3});
  level.harness.Step(2);
  EXPECT_FALSE(Open());
}

TEST_F(CorridorTest, ACylinderCutBlocksAndANarrowOneLeavesAGap) {
  struct Case {
    // Radius 2.5 covers x from -2.5 to 2.5, more than the floor's -2 to 2. Radius 0.3 with the 0.5
    // clearance closes only -0.8 to 0.8, which leaves a way past on each side.
    float radius;
    bool open;
  };
  // The graph keeps the agent radius (0.5) clear of a cut as of a wall.
  const Case cases[] = {{2.5f, false}, {0.3f, true}};
  building->SetActive(true);
  cut->shape = NavmeshCut::Shape::Cylinder;
  for (const Case& c : cases) {
    // The radius changes while the cut is off, with a frame in between to withdraw the old shape,
    // so enabling it brings in the new one.
    cut->SetEnabled(false);
    level.harness.Step();
    cut->radius = c.radius;
    cut->SetEnabled(true);
    level.harness.Step(2);
    EXPECT_EQ(Open(), c.open) << "radius " << c.radius;
  }
}

TEST_F(CorridorTest, ACutDoesNotRepathByItself) {
  int callbacks = 0;
  level.world->RequestPath({0, 0, -8}, {0, 0, 8}, GraphMask::Everything(),
                           [&](Path&) { ++callbacks; });
  level.harness.Step();
  // The first request must be finished here, so that a second callback later could only have been
  // caused by the cut.
  ASSERT_EQ(callbacks, 1);
  building->SetActive(true);
  level.harness.Step(3);
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(level.world->pendingPathCount(), 0);
}

TEST_F(CorridorTest, CutsSurviveARebuildOfTheGraphs) {
  building->SetActive(true);
  level.harness.Step(2);
  ASSERT_FALSE(Open());
  // No step follows the rebuild, so the new graphs must already contain the cut when Build()
  // returns.
  ASSERT_TRUE(level.world->Build());
  EXPECT_FALSE(Open());
}

TEST(NavmeshCutShape, ARotatedBoxCutsAlongItsObjectsAxes) {
  NavLevel level;
  level.Floor({0, 0, 0}, {24, 24});
  ASSERT_TRUE(level.world->Build());
  GameObject* go = level.harness.scene().CreateGameObject("Wall");
  go->transform().SetEulerAngles({0, 30, 0});
  auto* cut = go->AddComponent<NavmeshCut>();
  cut->size = {12, 2, 0.5f};
  level.harness.Step(2);
  NearestConstraint c;
  // The search box must stay smaller than the hole, or it would reach the floor beside the thin
  // cut and find a point there.
  c.searchExtent = {0.3f, 2, 0.3f};
  // A turn of 30 degrees takes local (4, 0, 0) to about (3.46, 0, -2), well within the 12-long
  // cut. Its mirror (3.46, 0, 2) would be the hole if the rotation were applied with the wrong
  // sign.
  const glm::vec3 along = go->transform().TransformPoint({4, 0, 0});
  const glm::vec3 mirrored(along.x, 0, -along.z);  // the same point turned the other way
  EXPECT_FALSE(level.world->GetNearest(along, c).found);
  EXPECT_TRUE(level.world->GetNearest(mirrored, c).found);
}

TEST(NavmeshCutMany, ALevelsWorthOfCutsLandWithinAFrame) {
  // More cuts than the tile cache takes in one update.
  NavLevel level;
  level.Floor({0, 0, 0}, {60, 60});
  ASSERT_TRUE(level.world->Build());
  for (int i = 0; i < 100; ++i) {
    GameObject* go = level.harness.scene().CreateGameObject("Building");
    // Column i % 10 and row i / 10 are spaced 6 apart: i = 0 lands at (-27, -27) and i = 99 at
    // (27, 27), the point queried below.
    go->transform().SetPosition({-27.0f + (i % 10) * 6.0f, 0, -27.0f + (i / 10) * 6.0f});
    go->AddComponent<NavmeshCut>();
  }
  level.harness.Step();
  EXPECT_TRUE(level.world->cutsUpToDate());
  NearestConstraint c;
  c.searchExtent = {0.3f, 2, 0.3f};
  EXPECT_FALSE(level.world->GetNearest({27, 0, 27}, c).found);  // the last one placed
}

TEST(NavmeshCutWorld, CutsEnabledBeforeTheWorldJoinAtItsBuild) {
  EngineHarness harness;
  harness.scene().CreateGameObject("Floor")->AddComponent<NavMeshSource>()->AddPlane({0, 0, 0},
                                                                                     {10, 10});
  harness.scene().CreateGameObject("Building")->AddComponent<NavmeshCut>();
  auto* world = harness.engine().AddModule(std::make_unique<NavigationWorld>(&harness.engine()));
  NavGraphSettings ground;
  ground.name = "Ground";
  world->AddGraph(ground);
  // The query comes straight after Build() with no step, so the build itself has to pick up the
  // cut that was enabled earlier.
  ASSERT_TRUE(world->Build());
  NearestConstraint c;
  c.searchExtent = {0.3f, 2, 0.3f};
  EXPECT_FALSE(world->GetNearest({0, 0, 0}, c).found);
}

}  // namespace
}  // namespace eng

/*
 * Builds small levels and checks what NavigationWorld makes of them: graph setup, immediate and
 * queued paths, nearest points, walkable triangles and debug lines. A typical test creates a
 * NavLevel, lays out geometry, calls Build and then queries, since geometry must exist before the
 * build that is meant to see it. FindPathNow hands back its answer directly, while RequestPath
 * answers through a callback that runs during a later harness step. Expected values come from the
 * level's dimensions: between z = -5 and z = 5 the straight route is 10 long and the way round the
 * wall over 17, so a length above 14 proves a detour. Tests that expect a message open a
 * ScopedLogCapture before the call that logs it.
 */
#include "engine/navigation/navigation_world.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/navigation/nav_graph.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/triangle_mesh.h"
#include "nav_test_level.h"

namespace eng {
namespace {

using test::NavLevel;

// Sums the straight legs between consecutive points. Starting at index 1 makes a path with no
// points or a single one give 0, without ever computing size() - 1 on an unsigned value.
float PathLength(const Path& p) {
  float len = 0;
  for (size_t i = 1; i < p.points.size(); ++i) len += Distance(p.points[i - 1], p.points[i]);
  return len;
}

// The index returned by AddGraph is also the bit the name maps to in a GraphMask. A repeated name
// is refused with -1 and uses up no index, so "Backup" still maps to graph 1 after the refusal.
TEST(NavigationGraphs, MasksFollowDefinitionOrderAndNames) {
  NavLevel level(false);
  NavGraphSettings ground, backup;
  ground.name = "Ground";
  backup.name = "Backup";
  EXPECT_EQ(level.world->AddGraph(ground), 0);
  EXPECT_EQ(level.world->AddGraph(backup), 1);
  {
    // Scoped to its own block so that this capture ends before the second one further down begins.
    ScopedLogCapture log;
    EXPECT_EQ(level.world->AddGraph(ground), -1);
    EXPECT_TRUE(log.Contains("defined twice", LogLevel::Error));
  }
  level.WalledFloor();
  ASSERT_TRUE(level.world->Build());
  EXPECT_EQ(level.world->GraphMaskFromName("Ground"), GraphMask::FromGraphIndex(0));
  EXPECT_EQ(level.world->GraphMaskFromName("Backup"), GraphMask::FromGraphIndex(1));
  EXPECT_TRUE(level.world->GraphMaskFromName("").empty());
  // An unknown name gives an empty mask and a warning rather than an error, so a caller has to
  // check for an empty mask itself.
  ScopedLogCapture log;
  EXPECT_TRUE(level.world->GraphMaskFromName("Flying").empty());
  EXPECT_TRUE(log.Contains("no graph named \"Flying\"", LogLevel::Warning));
}

TEST(NavigationGraphs, AuthoredGraphComponentsJoinAtBuildAndUseTheirLayers) {
  // No graph is defined in code, so the count of 1 after Build can only come from the NavGraph
  // component in the scene.
  NavLevel level(false);
  GameObject* settings = level.harness.scene().CreateGameObject("Level");
  auto* high = settings->AddComponent<NavGraph>();
  high->graphName = "Upper";
  high->layerMask = LayerMask(1u << 3);
  level.Floor({0, 0, 0}, {10, 10}, 0);
  level.Floor({0, 5, 0}, {10, 10}, 3);
  ASSERT_TRUE(level.world->Build());
  ASSERT_EQ(level.world->graphCount(), 1);
  NearestConstraint c;
  c.graphMask = level.world->GraphMaskFromName("Upper");
  // The query at y = 1 is 1 away from the layer-0 floor and 4 away from the layer-3 floor at y =
  // 5. Answering with the farther one shows that the lower floor was left out of the graph, not
  // merely ranked behind.
  const NearestResult r = level.world->GetNearest({1, 1, 1}, c);
  ASSERT_TRUE(r.found);
  EXPECT_NEAR(r.position.y, 5.0f, 0.3f);  // only the layer-3 floor is on this graph
}

TEST(NavigationGraphs, LoadingASceneRebuildsTheGraphs) {
  // A scene source that lays a floor into every scene it loads.
  struct FloorSource : SceneSource {
    bool Exists(const std::string&) const override { return true; }
    int BuildIndexOf(const std::string&) const override { return 0; }
    std::string NameAtBuildIndex(int) const override { return "Level"; }
    bool Populate(Scene& scene, const std::string&) override {
      scene.CreateGameObject("Floor")->AddComponent<NavMeshSource>()->AddPlane({0, 0, 0}, {10, 10});
      return true;
    }
  } source;
  // Declared after source and therefore destroyed before it, so the engine does not outlive the
  // object whose address it is given.
  NavLevel level;
  level.harness.engine().scenes().SetSource(&source);
  // The graph is defined but nothing has been built yet. The test never calls Build, so the change
  // to true after LoadScene has to come from the load itself.
  EXPECT_FALSE(level.world->isGraphBuilt(0));
  ASSERT_NE(level.harness.engine().scenes().LoadScene("Level"), nullptr);
  EXPECT_TRUE(level.world->isGraphBuilt(0));
  EXPECT_TRUE(level.world->GetNearest({1, 0, 1}).found);
  level.harness.engine().scenes().SetSource(nullptr);
}

// Repeats the walled floor with physics colliders in place of NavMeshSource components. The
// trigger covers x from 7 to 10 and the crate x from -10 to -7, exactly the two gaps beside the
// wall, so counting both as geometry would leave no way through.
TEST(NavigationGraphs, SolidStaticCollidersAreLevelGeometry) {
  NavLevel level;
  Scene& scene = level.harness.scene();
  auto mesh = std::make_shared<TriangleMesh>();
  mesh->positions = {{-10, 0, -10}, {-10, 0, 10}, {10, 0, 10}, {10, 0, -10}};
  // Both triangles are wound to face up: for 0, 1, 2 the edges (0, 0, 20) and (20, 0, 20) have the
  // cross product (0, 400, 0).
  mesh->indices = {0, 1, 2, 0, 2, 3};
  scene.CreateGameObject("Ground")->AddComponent<MeshCollider>()->sharedMesh = mesh;
  GameObject* wall = scene.CreateGameObject("Wall");
  wall->transform().SetPosition({0, 1, 0});
  wall->AddComponent<BoxCollider>()->size = {14, 2, 1};
  // Neither a trigger nor a body that moves shapes the graph.
  GameObject* trigger = scene.CreateGameObject("Trigger");
  trigger->transform().SetPosition({8.5f, 1, 0});
  auto* t = trigger->AddComponent<BoxCollider>();
  t->size = {3, 2, 1};
  t->isTrigger = true;
  GameObject* crate = scene.CreateGameObject("Crate");
  crate->transform().SetPosition({-8.5f, 1, 0});
  crate->AddComponent<BoxCollider>()->size = {3, 2, 1};
  crate->AddComponent<Rigidbody>();
  ASSERT_TRUE(level.world->Build());
  const Path p = level.world->FindPathNow({0, 0, -5}, {0, 0, 5}, GraphMask::Everything());
  ASSERT_FALSE(p.error) << p.errorLog;
  EXPECT_GT(PathLength(p), 14.0f);
  NearestConstraint close;
  // The tight extent keeps a query from finding ground beside the object being probed. The wall
  // reaches 0.5 to each side of z = 0, so 0.2 cannot get out from under it. The path check alone
  // would pass with one gap closed, which is why both gaps are probed separately.
  close.searchExtent = {0.2f, 1, 0.2f};
  EXPECT_TRUE(level.world->GetNearest({8.5f, 0, 0}, close).found);   // under the trigger
  EXPECT_TRUE(level.world->GetNearest({-8.5f, 0, 0}, close).found);  // under the crate
  EXPECT_FALSE(level.world->GetNearest({0, 0, 0}, close).found);     // under the wall
}

// An empty level makes Build return false, yet it is reported as information and not as an error.
// A path query afterwards must still return normally, with the error flag set and no points.
TEST(NavigationGraphs, AGraphWithoutGeometryIsNotedAndQueriesFailSafely) {
  NavLevel level;
  ScopedLogCapture log;
  EXPECT_FALSE(level.world->Build());
  EXPECT_TRUE(log.Contains("\"Ground\" is empty", LogLevel::Info));
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  EXPECT_FALSE(level.world->isGraphBuilt(0));
  const Path p = level.world->FindPathNow({0, 0, 0}, {1, 0, 1}, GraphMask::Everything());
  EXPECT_TRUE(p.error);
  EXPECT_TRUE(p.points.empty());
}

TEST(NavigationGraphs, WalkableTrianglesCoverTheFloorAndNothingElse) {
  NavLevel level;
  std::vector<glm::vec3> tris = {glm::vec3(9)};  // stale contents are replaced
  EXPECT_FALSE(level.world->WalkableTriangles(0, tris)) << "not built yet";
  EXPECT_TRUE(tris.empty());
  level.Floor({0, 0, 0}, {20, 20});
  level.Floor({30, 0, 0}, {6, 6});
  ASSERT_TRUE(level.world->Build());
  ASSERT_TRUE(level.world->WalkableTriangles(0, tris));
  ASSERT_FALSE(tris.empty());
  ASSERT_EQ(tris.size() % 3, 0u);
  float area = 0;
  for (size_t i = 0; i < tris.size(); i += 3) {
    // Half the length of the cross product of two edges is the triangle's area. It is never
    // negative, so overlapping triangles add up instead of cancelling out.
    area += 0.5f * glm::length(glm::cross(tris[i + 1] - tris[i], tris[i + 2] - tris[i]));
    for (size_t k = i; k < i + 3; ++k) {
      const glm::vec3& p = tris[k];
      const bool onBig = std::abs(p.x) <= 10.01f && std::abs(p.z) <= 10.01f;
      const bool onSmall = std::abs(p.x - 30) <= 3.01f && std::abs(p.z) <= 3.01f;
      ASSERT_TRUE(onBig || onSmall) << p.x << ", " << p.z;
    }
  }
  // Both floors less the agent's margin along their edges.
  EXPECT_GT(area, 0.8f * (400 + 36));
  // With a margin of 0.5 the expected area is 19 x 19 + 5 x 5 = 386, between the lower bound of
  // 348.8 and this one. A total above the floors' full 436 would mean that triangles overlap.
  EXPECT_LE(area, 400 + 36 + 0.5f);
  // tris still holds the triangles of graph 0 here, so this also shows that a failed call clears
  // the output.
  EXPECT_FALSE(level.world->WalkableTriangles(1, tris)) << "no such graph";
  EXPECT_TRUE(tris.empty());
}

// Each case spoils one otherwise default graph and puts a good one after it. Build returns false
// as soon as one graph fails, but that must not stop the rest, so callers cannot read false as
// "nothing was built".
TEST(NavigationGraphs, BadSettingsAreLoggedAndTheOtherGraphsStillBuild) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*spoil)(NavGraphSettings&);
    const char* log;
  };
  const Case cases[] = {
      {"zero cell size", [](NavGraphSettings& s) { s.cellSize = 0; }, "invalid graph settings"},
      {"tile too small", [](NavGraphSettings& s) { s.tileSize = 8; }, "invalid graph settings"},
      {"border too wide",
       [](NavGraphSettings& s) {
         s.tileSize = 200;
         s.agentRadius = 10;
       },
       "exceeds 255 cells"},
  };
  for (const Case& c : cases) {
    NavLevel level(false);
    NavGraphSettings bad, good;
    bad.name = "Bad";
    c.spoil(bad);
    good.name = "Good";
    // The bad graph goes first, at index 0, so the good one at index 1 is built only if the build
    // carries on past a failure.
    level.world->AddGraph(bad);
    level.world->AddGraph(good);
    level.WalledFloor();
    ScopedLogCapture log;
    EXPECT_FALSE(level.world->Build()) << c.name;
    EXPECT_TRUE(log.Contains("\"Bad\" was not built", LogLevel::Error)) << c.name;
    EXPECT_TRUE(log.Contains(c.log, LogLevel::Error)) << c.name;
    EXPECT_FALSE(level.world->isGraphBuilt(0)) << c.name;
    EXPECT_TRUE(level.world->isGraphBuilt(1)) << c.name;
    // The mask also includes the graph that was not built; it must be passed over rather than make
    // the request fail.
    EXPECT_FALSE(level.world->FindPathNow({0, 0, -5}, {0, 0, 5}, GraphMask::Everything()).error)
        << c.name;
  }
}

TEST(NavigationPaths, PathGoesAroundTheWall) {
  NavLevel level;
  level.WalledFloor();
  ASSERT_TRUE(level.world->Build());
  const Path p = level.world->FindPathNow({0, 0, -5}, {0, 0, 5}, GraphMask::Everything());
  ASSERT_FALSE(p.error) << p.errorLog;
  ASSERT_GE(p.points.size(), 3u);
  EXPECT_NEAR(p.points.front().z, -5, 0.3f);
  EXPECT_NEAR(p.points.back().z, 5, 0.3f);
  EXPECT_EQ(p.graphIndex, 0);
  EXPECT_GT(p.nodeCount, 0);
  // The wall ends at |x| = 7; the agent keeps its radius clear of it.
  bool rounded = false;
  // The wall's end at 7 plus the radius of 0.5 gives 7.5; the 0.1 below that is slack for the
  // mesh's precision.
  for (const glm::vec3& pt : p.points) rounded |= std::fabs(pt.x) >= 7.4f;
  EXPECT_TRUE(rounded);
  EXPECT_GT(PathLength(p), 14.0f);
  // No leg crosses the wall line between its ends.
  for (size_t i = 1; i < p.points.size(); ++i) {
    const glm::vec3 a = p.points[i - 1], b = p.points[i];
    if ((a.z < 0) != (b.z < 0)) {
      // Fraction of the leg at which z reaches 0: from z = -5 to z = 5 it is -5 / -10 = 0.5. The
      // sign test above guarantees that the two z values differ, so the divisor is not zero.
      const float t = a.z / (a.z - b.z);
      EXPECT_GE(std::fabs(a.x + (b.x - a.x) * t), 7.4f);
    }
  }
}

TEST(NavigationPaths, UnreachableTargetAnswersWithTheErrorFlag) {
  NavLevel level;
  level.WalledFloor();
  ASSERT_TRUE(level.world->Build());
  const Path p = level.world->FindPathNow({0, 0, -5}, {30, 0, 0}, GraphMask::Everything());
  EXPECT_TRUE(p.error);
  EXPECT_FALSE(p.errorLog.empty());
  // The partial path stays in the start's region, as close to the target as it gets.
  ASSERT_FALSE(p.points.empty());
  // The start's floor ends at x = 10 and the island begins at x = 27, so a last point below 10 is
  // still on the starting floor.
  EXPECT_LT(p.points.back().x, 10.0f);
  EXPECT_GT(Distance(p.points.back(), {30, 0, 0}), 1.0f);
}

// These requests fail before there is any route, so unlike an unreachable target they give no
// partial path. The log must name the reason: no usable graph, the start or the target.
TEST(NavigationPaths, RequestsFailCleanlyWithoutAGraph) {
  struct Case {
    const char* name;
    glm::vec3 from, to;
    GraphMask mask;
    const char* log;
  };
  const Case cases[] = {
      {"empty mask", {0, 0, -5}, {0, 0, 5}, GraphMask::Nothing(), "no built graph"},
      {"start off the mesh", {0, 0, -50}, {0, 0, 5}, GraphMask::Everything(), "start"},
      {"target off the mesh", {0, 0, -5}, {0, 0, 50}, GraphMask::Everything(), "target"},
  };
  NavLevel level;
  level.WalledFloor();
  ASSERT_TRUE(level.world->Build());
  for (const Case& c : cases) {
    const Path p = level.world->FindPathNow(c.from, c.to, c.mask);
    EXPECT_TRUE(p.error) << c.name;
    EXPECT_TRUE(p.points.empty()) << c.name;
    EXPECT_NE(p.errorLog.find(c.log), std::string::npos) << c.name << ": " << p.errorLog;
  }
}

TEST(NavigationPaths, TheBestReachableGraphOfTheMaskAnswers) {
  NavLevel level(false);
  NavGraphSettings walled, open;
  walled.name = "Walled";
  // Bits 0 and 1 take in both the floor on layer 0 and the wall on layer 1; the other graph takes
  // only bit 0 and so has open ground.
  walled.layerMask = 1 << 0 | 1 << 1;
  open.name = "Open";
  open.layerMask = 1 << 0;
  level.world->AddGraph(walled);
  level.world->AddGraph(open);
  level.Floor({0, 0, 0}, {20, 20}, 0);
  level.Wall({0, 1, 0}, {14, 2, 1}, 1);  // only the first graph sees the wall
  ASSERT_TRUE(level.world->Build());
  const Path both = level.world->FindPathNow({0, 0, -5}, {0, 0, 5}, GraphMask::Everything());
  ASSERT_FALSE(both.error);
  // Both graphs reach the target, but the later one gives the direct route of 10. Its index shows
  // that the search does not settle for the first graph that succeeds.
  EXPECT_EQ(both.graphIndex, 1);
  EXPECT_NEAR(PathLength(both), 10.0f, 0.2f);
  const Path walledOnly =
      level.world->FindPathNow({0, 0, -5}, {0, 0, 5}, level.world->GraphMaskFromName("Walled"));
  ASSERT_FALSE(walledOnly.error);
  EXPECT_EQ(walledOnly.graphIndex, 0);
  EXPECT_GT(PathLength(walledOnly), 14.0f);
}

TEST(NavigationPaths, RequestsCompleteOnALaterFrameAndCanBeCancelled) {
  NavLevel level;
  level.WalledFloor();
  ASSERT_TRUE(level.world->Build());
  int done = 0, cancelledRuns = 0;
  Path got;
  level.world->RequestPath({0, 0, -5}, {0, 0, 5}, GraphMask::Everything(), [&](Path& p) {
    ++done;
    got = p;
  });
  const PathRequestId cancelled = level.world->RequestPath(
      {0, 0, -5}, {0, 0, 5}, GraphMask::Everything(), [&](Path&) { ++cancelledRuns; });
  // The callback must not run inside RequestPath, so nothing has been answered before the first
  // step.
  EXPECT_EQ(done, 0);
  EXPECT_TRUE(level.world->IsPending(cancelled));
  EXPECT_TRUE(level.world->CancelPath(cancelled));
  // The second cancel returns false because the request is no longer pending.
  EXPECT_FALSE(level.world->CancelPath(cancelled));
  level.harness.Step();
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(got.error);
  EXPECT_EQ(cancelledRuns, 0);
  EXPECT_EQ(level.world->pendingPathCount(), 0);
}

TEST(NavigationPaths, ThreeHundredRequestsCompleteInOrderWithinTheFrameBudget) {
  NavLevel level;
  level.WalledFloor();
  ASSERT_TRUE(level.world->Build());
  level.world->pathsPerFrame = 64;
  level.world->pathBudgetMilliseconds = 1e6f;  // the count alone limits, for a repeatable test
  constexpr int kMovers = 300;
  SeededRandom rng(7);
  // Maps a draw linearly onto lo..hi; for example 0.5 with -9 and 9 gives 0. The ranges used below
  // keep the ends on walkable ground: within 9.5 of the centre and at least 1 from the wall's
  // middle line, which is half its thickness plus the radius.
  auto range = [&](float lo, float hi) {
    return lo + (hi - lo) * static_cast<float>(rng.NextDouble());
  };
  std::vector<int> order;
  std::vector<int> perFrame;
  for (int i = 0; i < kMovers; ++i) {
    const glm::vec3 from(range(-9.0f, 9.0f), 0, range(-9.0f, -1.0f));
    const glm::vec3 to(range(-9.0f, 9.0f), 0, range(1.0f, 9.0f));
    // i is captured by value because the callback runs after the loop has moved on; order by
    // reference so that the results can be read afterwards.
    level.world->RequestPath(from, to, GraphMask::Everything(), [&order, i](Path& p) {
      EXPECT_FALSE(p.error) << p.errorLog;
      order.push_back(i);
    });
  }
  // The limit of 10 frames makes a stalled queue fail the size check below instead of looping
  // forever. Four full frames answer 256 requests and the fifth the remaining 44.
  for (int frame = 0; frame < 10 && order.size() < kMovers; ++frame) {
    const size_t before = order.size();
    level.harness.Step();
    perFrame.push_back(static_cast<int>(order.size() - before));
  }
  ASSERT_EQ(order.size(), static_cast<size_t>(kMovers));
  EXPECT_EQ(perFrame.size(), 5u);  // ceil(300 / 64)
  for (int n : perFrame) EXPECT_LE(n, 64);
  for (int i = 0; i < kMovers; ++i) EXPECT_EQ(order[i], i);
}

TEST(NavigationPaths, ATimeBudgetStillAnswersOneRequestPerFrame) {
  NavLevel level;
  level.WalledFloor();
  ASSERT_TRUE(level.world->Build());
  // With no time allowed the queue must still move on, or requests would wait forever.
  level.world->pathBudgetMilliseconds = 0;
  int done = 0;
  for (int i = 0; i < 3; ++i)
    level.world->RequestPath({0, 0, -5}, {0, 0, 5}, GraphMask::Everything(),
                             [&](Path&) { ++done; });
  level.harness.Step();
  // At least one rather than exactly one, since the test does not rule out more in a frame. That
  // leaves two at most, which the further steps have to finish.
  EXPECT_GE(done, 1);
  level.harness.Step(3);
  EXPECT_EQ(done, 3);
}

// The throwing request is queued first, so the second callback runs only if the exception is
// caught inside the step and the queue continues.
TEST(NavigationPaths, AnExceptionInACallbackIsLoggedAndTheQueueGoesOn) {
  NavLevel level;
  level.WalledFloor();
  ASSERT_TRUE(level.world->Build());
  level.world->pathBudgetMilliseconds = 1000;  // both answered this frame, however busy the machine
  bool second = false;
  level.world->RequestPath({0, 0, -5}, {0, 0, 5}, GraphMask::Everything(),
                           [](Path&) { throw std::runtime_error("boom"); });
  level.world->RequestPath({0, 0, -5}, {0, 0, 5}, GraphMask::Everything(),
                           [&](Path&) { second = true; });
  ScopedLogCapture log;
  level.harness.Step();
  EXPECT_TRUE(second);
  EXPECT_TRUE(log.Contains("boom", LogLevel::Error));
}

// The expected points follow from the radius: x = 12 is pulled back to 10 - 0.5 = 9.5, and a point
// inside the wall at z = 0.4 moves to the face at 0.5 plus 0.5, so z = 1.0. A query too far from
// the mesh gets its own position back, hence the zero tolerance in that case.
TEST(NavigationNearest, NearestWalkablePointFromAboveBelowAndOutside) {
  struct Case {
    const char* name;
    glm::vec3 query;
    bool found;
    glm::vec3 expected;
    float tolerance;
  };
  // The floor spans -10..10; its walkable part ends a radius (0.5) inside that.
  const Case cases[] = {
      {"above", {2, 3, 2}, true, {2, 0, 2}, 0.25f},
      {"below", {2, -2, 2}, true, {2, 0, 2}, 0.25f},
      {"outside beside the edge", {12, 0, 2}, true, {9.5f, 0, 2}, 0.35f},
      {"inside the wall", {0, 0.5f, 0.4f}, true, {0, 0, 1.0f}, 0.35f},
      {"far outside", {50, 0, 50}, false, {50, 0, 50}, 0.0f},
  };
  NavLevel level;
  level.WalledFloor();
  ASSERT_TRUE(level.world->Build());
  for (const Case& c : cases) {
    const NearestResult r = level.world->GetNearest(c.query);
    EXPECT_EQ(r.found, c.found) << c.name;
    EXPECT_LE(Distance(r.position, c.expected), c.tolerance + 1e-4f)
        << c.name << ": got " << r.position.x << ", " << r.position.y << ", " << r.position.z;
  }
}

// Covers two ways of having no graph to ask: nothing built yet, and a built graph excluded by an
// empty mask. In both the input point comes back unchanged, so callers must test found rather than
// the position.
TEST(NavigationNearest, NoGraphAnswersTheInputPointAndAFailure) {
  NavLevel level;
  const glm::vec3 q(1, 2, 3);
  NearestResult r = level.world->GetNearest(q);  // nothing built
  EXPECT_FALSE(r.found);
  EXPECT_EQ(r.position, q);
  level.WalledFloor();
  ASSERT_TRUE(level.world->Build());
  NearestConstraint none;
  none.graphMask = GraphMask::Nothing();
  r = level.world->GetNearest(q, none);
  EXPECT_FALSE(r.found);
  EXPECT_EQ(r.position, q);
  EXPECT_EQ(r.graphIndex, -1);
}

TEST(NavigationDebug, LinesAppearOnlyWhenEnabled) {
  NavLevel level;
  level.WalledFloor();
  ASSERT_TRUE(level.world->Build());
  // A step is run before each check, so the empty list shows that drawing is off and not just that
  // no frame has passed.
  level.harness.Step();
  EXPECT_TRUE(level.world->debugLines().empty());
  level.world->debugDraw = true;
  level.world->FindPathNow({0, 0, -5}, {0, 0, 5}, GraphMask::Everything());
  level.harness.Step();
  EXPECT_GT(level.world->debugLines().size(), 10u);
}

}  // namespace
}  // namespace eng

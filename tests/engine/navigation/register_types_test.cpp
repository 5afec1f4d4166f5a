/*
 * Loads a small JSON level through the content system and checks that its components become a
 * working graph, floor and cut. The types are registered before the text is read, and the graph is
 * built only after the objects exist; queries on and off the tower then show the result.
 */
#include "engine/navigation/register_types.h"

#include <gtest/gtest.h>

#include "engine/content/content.h"
#include "engine/core/log.h"
#include "engine/navigation/nav_graph.h"
#include "engine/navigation/navmesh_cut.h"
#include "nav_test_level.h"

namespace eng {
namespace {

// A level authored as content: a graph, a floor given by its triangles, and a cylinder cut.
constexpr const char* kLevel = R"({ "objects": [
  { "id": 1, "name": "Level", "components": [
      { "type": "NavGraph", "fields": { "graphName": "Backup", "agentRadius": 0.4 } } ] },
  { "id": 2, "name": "Floor", "components": [
      { "type": "NavMeshSource", "fields": {
          "vertices": [[-10, 0, -10], [-10, 0, 10], [10, 0, 10], [10, 0, -10]],
          "indices": [0, 1, 2, 0, 2, 3] } } ] },
  { "id": 3, "name": "Tower", "position": [3, 0, 3], "components": [
      { "type": "NavmeshCut", "fields": { "shape": "Cylinder", "radius": 1.5, "height": 4 } } ] }
] })";

TEST(NavigationTypes, AnAuthoredLevelBuildsItsGraphAndCut) {
  test::NavLevel level(false);
  Content& content = Content::Install(level.harness.engine(), VOSTAMAR_SOURCE_DIR "/content");
  RegisterNavigationTypes(content.types());
  ScopedLogCapture log;
  ASSERT_TRUE(content.PopulateFromText(level.harness.scene(), kLevel, "level"));
  EXPECT_EQ(log.Count(LogLevel::Error), 0) << (log.entries.empty() ? "" : log.entries[0].message);
  ASSERT_TRUE(level.world->Build());
  ASSERT_EQ(level.world->graphCount(), 1);
  // 0.4 is the value written in the JSON, so this shows the authored field reached the graph
  // settings.
  EXPECT_FLOAT_EQ(level.world->graphSettings(0)->agentRadius, 0.4f);
  level.harness.Step(2);
  NearestConstraint c;
  c.graphMask = level.world->GraphMaskFromName("Backup");
  // The corners of this search box are about 0.71 from its centre, inside the tower's radius of
  // 1.5, so a search at the tower cannot reach open floor.
  c.searchExtent = {0.5f, 2, 0.5f};
  // A hit away from the tower proves the floor was built, so the miss below can only come from the
  // cut.
  EXPECT_TRUE(level.world->GetNearest({-3, 0, -3}, c).found);
  EXPECT_FALSE(level.world->GetNearest({3, 0, 3}, c).found);  // inside the tower's cut
}

}  // namespace
}  // namespace eng

// The level check: a built map passes it; a small fixture map with three faults fails with each.
#include "platform/debug/level_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "core/levels/level_info.h"
#include "engine/content/content.h"
#include "engine/input/input_system.h"
#include "engine/navigation/navigation_world.h"
#include "tests/fixtures/game_scene_test.h"
#include "tests/fixtures/start_up_run.h"

namespace vostamar {
namespace {

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

// Every built level passes, entered through the start-up chain: one line per level (Frostsee's
// own test below checks it with its lake).
struct LevelCase {
  const char* scene;
};
void PrintTo(const LevelCase& c, std::ostream* out) { *out << c.scene; }
const LevelCase kLevels[] = {
    {"Nordfels"},
    {"Durststein"},
    {"Uferwind"},
    {"Sturmklamm"},  // its bridges unbuilt: the north's lines reach the castle by the west pass
    {"Wildbach"},  // the west line crosses its river by either ford
    {"Moorweg"},
    {"Freifort"},  // the yard line walks down the ramp while the portcullis holds the hero's side
    {"Totend"},
    {"DemoLevel"},         // its spawner on "Level Managers", no template: nothing previews it
    {"DemoLevelTrials"},   // standing buildings modelled by name; its own copy of the template
    {"DemoLevelEndless"},  // flyers on every line, over its air graph
    {"Derorad(Adiruriv)"},  // no economy model: its nights are authored and never previewed
};

class LevelCheckBuilt : public ::testing::TestWithParam<LevelCase> {};

TEST_P(LevelCheckBuilt, PassesEntered) {
  test::StartUpRun run;
  eng::InputSystem::Install(run.engine, VOSTAMAR_SOURCE_DIR "/content/input");
  EXPECT_EQ(Joined(LevelCheck::Run(run.engine, GetParam().scene)), "");
}

INSTANTIATE_TEST_SUITE_P(BuiltLevels, LevelCheckBuilt, ::testing::ValuesIn(kLevels),
                         [](const ::testing::TestParamInfo<LevelCase>& info) {
                           std::string name;
                           for (const char* c = info.param.scene; *c; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

TEST(LevelCheckLevels, AllNamesEveryBuiltLevelOfALevelInfo) {
  test::StartUpRun run;
  const auto all = LevelCheck::AllLevels(run.engine);
  for (const LevelCase& level : kLevels)
    EXPECT_NE(std::find(all.begin(), all.end(), level.scene), all.end()) << level.scene;
  for (const std::string& name : all)  // a level info whose scene is not built is left out
    EXPECT_TRUE(std::filesystem::exists(VOSTAMAR_SOURCE_DIR "/content/scenes/" + name + ".json"))
        << name;
}

// Frostsee's frozen lake lies across the western approach: its ice is on the small enemies'
// graph only, so they walk over it while the big ones and the player's army go round.
TEST(LevelCheckMaps, FrostseePassesEnteredAndOnlyTheSmallCrossItsLake) {
  test::StartUpRun run;
  eng::InputSystem::Install(run.engine, VOSTAMAR_SOURCE_DIR "/content/input");
  EXPECT_EQ(Joined(LevelCheck::Run(run.engine, "Frostsee")), "");
  auto* nav = run.engine.GetModule<eng::NavigationWorld>();
  ASSERT_NE(nav, nullptr);
  // The lake's water: within 4.5 of its line from (-22, -3) to (-22, 9).
  auto onIce = [](const glm::vec3& p) {
    return std::hypot(p.x + 22, p.z - std::clamp(p.z, -3.0f, 9.0f)) < 4.5f;
  };
  for (const char* graph : {"Enemy Units S", "Enemy Units L", "Ground"}) {
    const eng::GraphMask mask = nav->GraphMaskFromName(graph);
    const eng::Path path = nav->FindPathNow({-39, 0, 3}, {0, 0, 0}, mask);
    ASSERT_FALSE(path.error) << graph;
    bool crossed = false;
    for (size_t i = 1; i < path.points.size(); ++i)
      for (float f = 0; f <= 1; f += 0.05f)
        crossed = crossed || onIce(path.points[i - 1] + (path.points[i] - path.points[i - 1]) * f);
    EXPECT_EQ(crossed, std::string(graph) == "Enemy Units S") << graph;
  }
}

// Moorweg's western bog lies across the west line's approach: only the small enemies' graph
// takes it; the big ones and the player's army cross by its plank road at z = 0.
TEST(LevelCheckMaps, MoorwegOnlyTheSmallWadeItsBogTheRestTakeThePlanks) {
  test::StartUpRun run;
  eng::InputSystem::Install(run.engine, VOSTAMAR_SOURCE_DIR "/content/input");
  ASSERT_EQ(Joined(LevelCheck::Run(run.engine, "Moorweg")), "");
  auto* nav = run.engine.GetModule<eng::NavigationWorld>();
  ASSERT_NE(nav, nullptr);
  // The bog's water: within 6 of its line from (-29, -9) to (-29, 9), off the planks' 1.3.
  auto inBog = [](const glm::vec3& p) {
    return std::hypot(p.x + 29, p.z - std::clamp(p.z, -9.0f, 9.0f)) < 5.5f && std::abs(p.z) > 1.6f;
  };
  for (const char* graph : {"Enemy Units S", "Enemy Units L", "Ground"}) {
    const eng::GraphMask mask = nav->GraphMaskFromName(graph);
    const eng::Path path = nav->FindPathNow({-47, 0, 14}, {0, 0, 0}, mask);
    ASSERT_FALSE(path.error) << graph;
    bool waded = false;
    for (size_t i = 1; i < path.points.size(); ++i)
      for (float f = 0; f <= 1; f += 0.05f)
        waded = waded || inBog(path.points[i - 1] + (path.points[i] - path.points[i - 1]) * f);
    std::string at;
    for (const glm::vec3& p : path.points)
      at += " (" + std::to_string(p.x) + ", " + std::to_string(p.z) + ")";
    EXPECT_EQ(waded, std::string(graph) == "Enemy Units S") << graph << at;
  }
}

// A 50 x 50 island cut in two by a cliff; the castle south of it; one line north of the cliff,
// one south that takes no big enemies but gets a brute; a house whose model costs one too much.
constexpr const char* kFixture = R"({"objects": [
  {"id": 1, "name": "Navigation", "components": [
    {"type": "NavGraph", "fields": {"graphName": "Ground", "layerMask": ["Ground"], "agentRadius": 0.5}},
    {"type": "NavGraph", "fields": {"graphName": "Enemy Units S", "layerMask": ["Ground"], "agentRadius": 0.5}},
    {"type": "NavGraph", "fields": {"graphName": "Enemy Units L", "layerMask": ["Ground"], "agentRadius": 0.9}}]},
  {"id": 2, "name": "Island", "position": [0, -2, 0], "layer": "Ground", "components": [
    {"type": "IslandMesh", "fields": {"settings": {"size": [50, 50], "height": 2, "beachWidth": 4,
      "roughness": 0, "bumps": 0, "margin": 6, "resolution": 56, "strokes": [
        {"kind": "Cliff", "points": [[-40, 10], [40, 10]], "width": 4, "height": 5, "falloff": 0.5}]}}},
    {"type": "MeshCollider"}, {"type": "NavMeshSource"}]},
  {"id": 3, "name": "Castle", "template": "templates/level_kit/castle.json", "position": [0, 0, -8]},
  {"id": 4, "name": "House West", "template": "templates/buildings/house_slot.json", "position": [-12, 0, -8]},
  {"id": 5, "name": "Watch Tower", "position": [12, 0, -8], "components": [{"type": "TaggedObject"}]},
  {"id": 10, "name": "Spawner", "components": [{"type": "EnemySpawner", "fields": {"waves": [
    {"difficultyMulti": 1, "spawns": [
      {"enemyTemplate": "templates/waves/enemies/raider.json", "count": 1, "spawnLine": {"ref": 11, "component": "Transform"}},
      {"enemyTemplate": "templates/waves/enemies/brute.json", "count": 1, "spawnLine": {"ref": 14, "component": "Transform"}}]}]}}]},
  {"id": 11, "name": "North Line", "parent": 10, "position": [0, 0, 22.5], "components": [
    {"type": "EnemySpawnLine", "fields": {"canSpawnFlying": false}}]},
  {"id": 12, "parent": 11, "name": "Point 1", "position": [-8, 0, 0]},
  {"id": 13, "parent": 11, "name": "Point 2", "position": [8, 0, 0]},
  {"id": 14, "name": "Small Line", "parent": 10, "position": [0, 0, -22.5], "components": [
    {"type": "EnemySpawnLine", "fields": {"canSpawnFlying": false, "canSpawnBigGround": false}}]},
  {"id": 15, "parent": 14, "name": "Point 1", "position": [-8, 0, 0]},
  {"id": 16, "parent": 14, "name": "Point 2", "position": [8, 0, 0]}]})";

constexpr const char* kFixtureInfo = R"({"type": "LevelInfo", "fields": {
  "sceneName": "Level Check Fixture", "enemySpawner": "templates/waves/trials_spawner.json",
  "virtualBuildings": [
    {"name": "Castle", "costReset": 0, "representingLevel": 1},
    {"name": "Castle", "costReset": 6, "representingLevel": 2},
    {"name": "Castle", "costReset": 10, "representingLevel": 3},
    {"name": "Castle", "costReset": 15, "representingLevel": 4},
    {"name": "Castle", "costReset": 20, "representingLevel": 5},
    {"name": "House West", "costReset": 3, "representingLevel": 1},
    {"name": "House West", "costReset": 7, "representingLevel": 2},
    {"name": "House West", "costReset": 10, "representingLevel": 3}]}})";

class LevelCheckFixture : public test::GameSceneTest {};

TEST_F(LevelCheckFixture, EachFaultOfTheMapIsNamed) {
  eng::Scene& scene = h_.engine().scenes().CreateScene("Level Check Fixture");
  h_.engine().scenes().SetActiveScene(&scene);
  eng::ScopedLogCapture log;
  ASSERT_TRUE(content_->PopulateFromText(scene, kFixture, "fixture.json"));
  auto info = std::dynamic_pointer_cast<LevelInfo>(content_->AssetFromText(kFixtureInfo, "info"));
  ASSERT_NE(info, nullptr);
  h_.Step();
  ASSERT_TRUE(h_.engine().GetModule<eng::NavigationWorld>()->Build());
  const std::vector<eng::LogEntry> loadLog = log.entries;
  const std::string failures = Joined(LevelCheck::Check(h_.engine(), scene, info.get(), loadLog));
  for (const char* expected :
       {"line 'North Line': small ground enemies from (-8.0, 22.5) cannot reach the castle on "
        "\"Enemy Units S\"",
        "line 'North Line': big ground enemies from (-8.0, 22.5) cannot reach the castle on "
        "\"Enemy Units L\"",
        "night 1: templates/waves/enemies/brute.json is big ground, which line 'Small Line' does "
        "not take",
        "virtual building 'House West' level 2 costs 7; the slot's step costs 6",
        "the scene's spawner differs from the level info's spawner template "
        "'templates/waves/trials_spawner.json': its generator is none, the template's "
        "assets/waves/super_wave_gen.json",
        "the scene's spawner differs from the level info's spawner template "
        "'templates/waves/trials_spawner.json': its line 'North Line' is not the template's",
        "the scene's spawner differs from the level info's spawner template "
        "'templates/waves/trials_spawner.json': it has no line 'Spawn Line East'"})
    EXPECT_NE(failures.find(expected), std::string::npos) << expected << "\nin:\n" << failures;
  EXPECT_EQ(failures.find("'Small Line': small ground"), std::string::npos)
      << "the southern line reaches the castle:\n" << failures;
  EXPECT_EQ(failures.find("House West' at"), std::string::npos) << "the house is reachable";
  EXPECT_EQ(failures.find("beach"), std::string::npos) << "both lines lie on beaches";
}

// What only the trials' previews and generators read (the spawner template, the economy model)
// is asked of the maps they read it on: the rotation's maps and levels that name a template or
// carry a model. A standing building (no slot) is modelled under its name.
TEST_F(LevelCheckFixture, ThePreviewsPartsAreAskedOfPreviewedLevelsOnly) {
  struct Case {
    const char* scene;
    const char* model;  // the level info's virtual buildings
    std::vector<const char*> named, unnamed;
  } cases[] = {
      {"Level Check Fixture", "", {}, {"spawner template", "virtual building"}},
      {"Totend", "",
       {"the level info names no spawner template",
        "the level info has 0 virtual buildings 'House West'; the slot has 3 steps"},
       {}},
      {"Level Check Fixture",
       R"({"name": "Watch Tower", "costReset": 0, "representingLevel": 1},
          {"name": "Nowhere", "costReset": 0, "representingLevel": 1})",
       {"virtual building 'Nowhere' matches no slot or building of the scene"},
       {"'Watch Tower' matches", "spawner template"}},
  };
  for (const Case& c : cases) {
    eng::Scene& scene = h_.engine().scenes().CreateScene(c.scene);
    h_.engine().scenes().SetActiveScene(&scene);
    ASSERT_TRUE(content_->PopulateFromText(scene, kFixture, "fixture.json"));
    const std::string infoText = std::string(R"({"type": "LevelInfo", "fields": {"sceneName": ")") +
                                 c.scene + R"(", "virtualBuildings": [)" + c.model + "]}}";
    auto info = std::dynamic_pointer_cast<LevelInfo>(content_->AssetFromText(infoText, "info"));
    ASSERT_NE(info, nullptr) << c.scene;
    h_.Step();
    ASSERT_TRUE(h_.engine().GetModule<eng::NavigationWorld>()->Build());
    const std::string failures = Joined(LevelCheck::Check(h_.engine(), scene, info.get(), {}));
    for (const char* expected : c.named)
      EXPECT_NE(failures.find(expected), std::string::npos)
          << c.scene << ": " << expected << "\nin:\n" << failures;
    for (const char* absent : c.unnamed)
      EXPECT_EQ(failures.find(absent), std::string::npos)
          << c.scene << ": " << absent << "\nin:\n" << failures;
    h_.engine().scenes().UnloadScene(scene);
  }
}

}  // namespace
}  // namespace vostamar

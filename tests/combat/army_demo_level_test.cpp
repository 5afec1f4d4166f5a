// The army on the demo level, headless: the barracks is built, the hero gathers its units with
// the command button, leads them, parks them holding position, and a knocked-out unit is trained
// back with its bar filling.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "combat/command_units.h"
#include "combat/hp.h"
#include "combat/pathfind_movement_playerunit.h"
#include "combat/unit_respawner_for_buildings.h"
#include "core/day_night_cycle.h"
#include "core/game_start.h"
#include "core/save_load/match_save_load_handler.h"
#include "core/tag_manager.h"
#include "core/tagged_object.h"
#include "core/tie_breaker.h"
#include "economy/player_movement.h"
#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input.h"
#include "engine/navigation/navigation_world.h"
#include "engine/services/files.h"
#include "menus/hud/production_bar.h"
#include "tests/economy/demo_level_build.h"

namespace vostamar {
namespace {

// Height is left out on purpose: units, homes and navmesh points may sit at different heights, and
// the limits below are about ground distance. From (3, 7, 0) to (0, 0, 4) this gives 5.
float Horizontal(const glm::vec3& a, const glm::vec3& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
}

TEST(ArmyInTheDemoLevel, TheHeroGathersLeadsAndParksTheBarracksUnitsAndTheFallenAreTrainedBack) {
  // The process id keeps test runs going on side by side out of each other's saves. Clearing the
  // folder first removes what an earlier process with the same id may have left.
  const std::filesystem::path data =
      std::filesystem::temp_directory_path() / ("vostamar_army_" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);
  eng::Files::SetPersistentDataPath(data.string());
  // These are static, so a save or map chosen by an earlier test in the same process would
  // otherwise still be set when the level loads.
  MatchSaveLoadHandler::currentSave.reset();
  MatchSaveLoadHandler::currentMap.clear();
  {
    // The harness lives in the inner block so that it is gone before the save folder is deleted at
    // the end. Frames are 1/30 s long, which the frame limit of the training loop below relies on.
    eng::EngineHarness h(1.0f / 30.0f);
    h.engine().AddModule(std::make_unique<eng::NavigationWorld>(&h.engine()));
    eng::Content& content = eng::Content::Install(h.engine(), VOSTAMAR_SOURCE_DIR "/content");
    RegisterAllGameTypes(content.types());
    eng::InputSystem& input =
        eng::InputSystem::Install(h.engine(), VOSTAMAR_SOURCE_DIR "/content/input");
    ASSERT_NE(h.engine().scenes().LoadScene("DemoLevel"), nullptr);
    h.Step(3);
    // Day stays: the nights are not this test's business.
    for (AutoDayNight* a : eng::FindObjectsOfType<AutoDayNight>()) a->SetEnabled(false);
    EXPECT_NE(TieBreaker::instance.get(), nullptr) << "the level breaks stalled nights";
    EXPECT_GE(testing::BuildEverySlotOf("Barracks"), 1);
    h.Step(3);

    std::vector<PathfindMovementPlayerunit*> units =
        eng::FindObjectsOfType<PathfindMovementPlayerunit>();
    // This has to stop the test: the mean below divides by five and the last part uses the first
    // unit.
    ASSERT_EQ(units.size(), 5u) << "three soldiers and two archers";
    EXPECT_EQ(content.TakeErrorCount(), 0) << "the army's content loads cleanly";
    glm::vec3 centre(0);
    // Each position is divided before it is added, so the sum is already the mean of the five.
    for (PathfindMovementPlayerunit* u : units) centre += u->transform().position() / 5.0f;
    CommandUnits* command = CommandUnits::instance.get();
    ASSERT_NE(command, nullptr);
    PlayerMovement* hero = command->GetComponent<PlayerMovement>();
    ASSERT_NE(hero, nullptr);
    hero->TeleportTo(centre);
    h.Step(2);

    // A short hold gathers the units around the hero, while the longer hold further down parks
    // them. The frames after the release let it take effect before the checks.
    input.scripted().HoldAction("Command Units");
    h.StepSeconds(0.3f);
    input.scripted().ReleaseAction("Command Units");
    h.Step(2);
    EXPECT_EQ(command->PlayerUnitsCommanding().size(), 5u);
    EXPECT_TRUE(command->commanding);

    eng::NavigationWorld* nav = eng::NavigationWorld::Of(*command);
    // The offset point may lie off the walkable ground, so it is snapped to the navmesh before
    // anyone is sent there.
    const glm::vec3 away = nav->GetNearest(centre + glm::vec3(9, 0, -3)).position;
    hero->TeleportTo(away);
    h.StepSeconds(8);
    for (PathfindMovementPlayerunit* u : units)
      EXPECT_LT(Horizontal(u->transform().position(), away), 4.5f) << "they followed";

    input.scripted().HoldAction("Command Units");
    h.StepSeconds(1.3f);
    input.scripted().ReleaseAction("Command Units");
    h.Step(2);
    EXPECT_FALSE(command->commanding);
    for (PathfindMovementPlayerunit* u : units) {
      EXPECT_TRUE(u->HoldPosition());
      ASSERT_TRUE(u->holdPositionMarker);
      EXPECT_TRUE(u->holdPositionMarker->activeSelf()) << "the marker shows at home";
      // Parking moves a unit's home to where it was left, so home is measured from the new place
      // and not from the barracks.
      EXPECT_LT(Horizontal(u->HomePosition(), away), 4.0f);
    }

    std::vector<UnitRespawnerForBuildings*> respawners =
        eng::FindObjectsOfType<UnitRespawnerForBuildings>();
    ASSERT_EQ(respawners.size(), 1u);
    UnitRespawnerForBuildings* barracks = respawners[0];
    // The unit falls at night (the training time is the barracks' first level's 12 s; the
    // level's own dusk may restart it).
    barracks->OnDuskEarly();
    Hp* fallen = units[0]->GetComponent<Hp>();
    fallen->TakeDamage(1e6f, nullptr, false, false);
    ASSERT_TRUE(barracks->productionBar);
    // The highest fill is kept because the bar may already be empty again on the frame the unit
    // returns.
    float fullest = 0;
    // The limit is 900 frames, or 30 s. Training takes 12 s, and even a restart just before the
    // end needs only about 24 s.
    for (int frame = 0; frame < 30 * 30 && fallen->KnockedOut(); ++frame) {
      h.Step();
      fullest = std::max(fullest, barracks->productionBar->fillAmount);
    }
    EXPECT_TRUE(fallen->Alive()) << "trained back";
    EXPECT_GT(fullest, 0.9f) << "with the bar filling";
    // The centre was taken before the march, about 9.5 from the parking place before snapping, so
    // a limit of 6 tells a return to the barracks from one to the new home.
    EXPECT_LT(Horizontal(units[0]->transform().position(), centre), 6)
        << "it reappears at the barracks";
    // The scene is emptied while the engine and its modules still exist, so objects can still
    // reach them as they go.
    h.engine().scenes().DestroyEverything();
  }
  std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace vostamar

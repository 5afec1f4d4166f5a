// Throws and leaps on the demo level itself, headless: a brute and a runner come at the barracks'
// units on the level's own navmesh; the brute throws soldiers, the runner leaps, soldiers leap
// back, and every thrown or leaping unit ends on walkable ground.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "combat/hp.h"
#include "combat/knockback/knockback_behavior.h"
#include "combat/pathfind_movement_enemy.h"
#include "combat/pathfind_movement_playerunit.h"
#include "combat/unit_dash_jump.h"
#include "core/day_night_cycle.h"
#include "core/game_start.h"
#include "core/save_load/match_save_load_handler.h"
#include "engine/content/content.h"
#include "engine/content/instantiate.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/navigation/navigation_world.h"
#include "engine/services/files.h"
#include "tests/economy/demo_level_build.h"

namespace vostamar {
namespace {

// Loads the demo level headless, builds its barracks, sets a brute and a runner beside the first
// unit and records who is thrown or leaps during six seconds. Two more seconds let everyone land
// before each unit is compared with the nearest navmesh point. Saved state is cleared before the
// engine starts, and the engine lives in an inner scope so that it is gone before its data
// directory is removed.
TEST(ThrowsAndLeapsInTheDemoLevel, TheBruteThrowsTheRunnerLeapsAndEveryoneLandsOnTheGround) {
  // The process id in the name keeps test processes running side by side out of each other's data.
  const std::filesystem::path data =
      std::filesystem::temp_directory_path() / ("vostamar_throws_" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);
  eng::Files::SetPersistentDataPath(data.string());
  // These are static and outlive a single test, so a save or map left by an earlier one is cleared
  // before the level loads.
  MatchSaveLoadHandler::currentSave.reset();
  MatchSaveLoadHandler::currentMap.clear();
  {
    eng::EngineHarness h(1.0f / 30.0f);
    // The navigation module joins the engine before the level loads, and is fetched again below
    // through one of the units.
    h.engine().AddModule(std::make_unique<eng::NavigationWorld>(&h.engine()));
    eng::Content& content = eng::Content::Install(h.engine(), VOSTAMAR_SOURCE_DIR "/content");
    RegisterAllGameTypes(content.types());
    ASSERT_NE(h.engine().scenes().LoadScene("DemoLevel"), nullptr);
    h.Step(3);
    // Day stays: throws and leaps keep no hours, and nobody's attack falls anyone meanwhile.
    for (AutoDayNight* a : eng::FindObjectsOfType<AutoDayNight>()) a->SetEnabled(false);
    ASSERT_GE(testing::BuildEverySlotOf("Barracks"), 1);
    h.Step(3);
    std::vector<PathfindMovementPlayerunit*> units =
        eng::FindObjectsOfType<PathfindMovementPlayerunit>();
    // Guards units[0], which supplies both the navigation world and the spot the enemies are
    // placed around.
    ASSERT_FALSE(units.empty());
    eng::NavigationWorld* nav = eng::NavigationWorld::Of(*units[0]);
    const glm::vec3 soldierAt = units[0]->transform().position();

    // Seeded after loading and building, so the fight's draws do not depend on how many draws the
    // setup used.
    eng::Random::InitState(9);
    auto place = [&](const char* path, const glm::vec3& offset) {
      // The offset spot is moved to the nearest navmesh point, so an enemy may start nearer or
      // farther than its offset says.
      const glm::vec3 at = nav->GetNearest(soldierAt + offset).position;
      return eng::Instantiate(content.LoadTemplate(path), at, glm::quat(1, 0, 0, 0));
    };
    eng::GameObject* brute = place("templates/waves/enemies/brute.json", {1.5f, 0, 0});
    eng::GameObject* runner = place("templates/waves/enemies/runner.json", {-7, 0, 0});
    // Raised before the next step, so that neither enemy is worn down before it has thrown or
    // leapt.
    brute->GetComponent<Hp>()->maxHp = 1e6f;
    runner->GetComponent<Hp>()->maxHp = 1e6f;
    EXPECT_EQ(content.TakeErrorCount(), 0);

    bool thrown = false, unitLeapt = false, runnerLeapt = false;
    // 180 frames of 1/30 second make six seconds. The loop does not stop early, so units may be
    // thrown or leap several times before the landing check.
    for (int frame = 0; frame < 6 * 30; ++frame) {
      h.Step();
      for (PathfindMovementPlayerunit* u : units) {
        // Flags latch over all units and frames, so one throw of one unit is enough.
        if (auto* kb = u->GetComponent<KnockbackBehavior>()) thrown = thrown || kb->knockingBack;
        if (auto* jump = u->GetComponent<UnitDashJump>())
          unitLeapt = unitLeapt || jump->dashJumpAnimRunning;
      }
      runnerLeapt = runnerLeapt || runner->GetComponent<UnitDashJumpEnemy>()->dashJumpAnimRunning;
    }
    EXPECT_TRUE(thrown) << "the brute threw a unit";
    EXPECT_TRUE(runnerLeapt) << "the runner leapt";
    EXPECT_TRUE(unitLeapt) << "a soldier leapt";

    h.StepSeconds(2);
    for (PathfindMovementPlayerunit* u : units) {
      const glm::vec3 p = u->transform().position();
      // The distance is taken in all three axes, so a unit left hanging in the air fails as well
      // as one pushed off the navmesh.
      EXPECT_LT(glm::distance(nav->GetNearest(p).position, p), 0.6f)
          << u->gameObject().name() << " stands on walkable ground";
      // A mover still disabled two seconds later is accepted only on a knocked-out unit; the
      // others must have their movement back.
      EXPECT_TRUE(u->isActiveAndEnabled() || u->GetComponent<Hp>()->KnockedOut());
    }
    h.engine().scenes().DestroyEverything();
  }
  std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace vostamar

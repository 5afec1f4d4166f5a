/*
 * Checks a circle that adds its spawns to a night of the EnemySpawner when it is enabled, once per
 * match even across a save and reload. The tests build a world and a switched-off Circle, step
 * once, then call Enable and look at the spawner's waves at once, since the spawns are added
 * within that call. The used flag travels through the current save, which is static and therefore
 * renewed around each test.
 */
#include "waves/summoning_circle.h"

#include <gtest/gtest.h>

#include <numeric>

#include "core/save_load/match_save_load_handler.h"
#include "core/save_load/save_load_entity.h"
#include "engine/core/log.h"
#include "menus/markers/screen_marker.h"
#include "tests/waves/special_spawner_world.h"

namespace vostamar {
namespace {

using testing::SpecialSpawnerWorld;

// Five coins do not divide evenly over four enemies, so the tests compare the sum of the coins and
// not each enemy's share.
constexpr int kCircleEnemies = 4;
constexpr int kCircleGold = 5;

/// A circle under a save entity, its object inactive (or its component off) until enabled.
struct Circle {
  Circle(SpecialSpawnerWorld& w, bool componentOff = false) {
    // The batch holds activation back until the constructor ends, so the circle has its spawns and
    // is switched off before it could be enabled.
    eng::ActivationBatch batch(w.h.engine());
    eng::GameObject* holder = w.h.scene().CreateGameObject("Ritual Site");
    holder->AddComponent<SaveLoadEntity>()->guid = "site-guid";
    object = w.h.scene().CreateGameObject("Circle", &holder->transform());
    circle = object->AddComponent<SummoningCircle>();
    circle->spawnsToAdd = {w.MakeSpawn(1, 0.25f, kCircleEnemies, kCircleGold)};
    if (componentOff)
      circle->SetEnabled(false);
    else
      object->SetActive(false);
    entity = holder->GetComponent<SaveLoadEntity>();
  }
  // Turns on both the object and the component, so that one call serves either way of holding the
  // circle back.
  void Enable() {
    object->SetActive(true);
    circle->SetEnabled(true);
  }
  eng::GameObject* object = nullptr;
  SummoningCircle* circle = nullptr;
  SaveLoadEntity* entity = nullptr;
};

// Adds up the enemies announced by the markers. Tests compare the sum before and after enabling,
// which leaves the circle's own share.
int MarkedEnemies(const EnemySpawner& spawner) {
  int n = 0;
  for (const eng::Ref<ScreenMarker>& m : spawner.screenMarkersEnemySpawns)
    if (m && m->enemyTemplate) n += m->Number();  // difficulty markers name no enemy
  return n;
}

class SummoningCircleTest : public ::testing::Test {
 protected:
  void SetUp() override { MatchSaveLoadHandler::InitializeCurrentSave(); }
  void TearDown() override {
    // Both members are static and would otherwise carry over into the next test.
    MatchSaveLoadHandler::currentSave.reset();
    MatchSaveLoadHandler::OverwriteCurrentSave = false;
  }
};

TEST_F(SummoningCircleTest, ByDayItJoinsTheComingNightAndItsMarkers) {
  SpecialSpawnerWorld w;
  Circle c(w);
  w.h.Step();
  const int marked = MarkedEnemies(*w.spawner);
  c.Enable();
  EXPECT_TRUE(c.circle->hasBeenUsedAlready);
  // The authored spawn at index 0 plus the circle's, appended at index 1.
  ASSERT_EQ(w.spawner->waves[0].spawns.size(), 2u);
  EXPECT_EQ(MarkedEnemies(*w.spawner), marked + kCircleEnemies);
  w.cycle->SwitchToNight();
  // 12 frames are 3 s; the four enemies are due at 1, 1.25, 1.5 and 1.75 s.
  w.h.Step(12);
  EXPECT_EQ(w.spawner->waves[0].spawns[1].spawnedUnits, kCircleEnemies);
  EXPECT_EQ(std::accumulate(w.spawner->waves[0].spawns[1].goldCoinsPerEnemy.begin(),
                            w.spawner->waves[0].spawns[1].goldCoinsPerEnemy.end(), 0),
            kCircleGold);
}

TEST_F(SummoningCircleTest, AtNightItJoinsTheRunningNightWithItsDelayAndGold) {
  struct Case {
    int night;  // the circle is enabled in this night (2: the last)
  } cases[] = {{0}, {2}};
  for (const Case& k : cases) {
    SpecialSpawnerWorld w;
    Circle c(w);
    w.h.Step();
    // Plays up to the wanted night: for night 2 that is three dusks with two days of 3 s between
    // them.
    for (int n = 0; n <= k.night; ++n) {
      if (n > 0) {
        w.cycle->SwithToDay();
        w.h.Step(12);
      }
      w.cycle->SwitchToNight();
      w.h.Step();
    }
    ASSERT_EQ(w.spawner->wavenumber, k.night);
    c.Enable();
    Wave& night = w.spawner->waves[static_cast<size_t>(k.night)];
    ASSERT_EQ(night.spawns.size(), 2u) << k.night;
    const Spawn& added = night.spawns[1];
    EXPECT_FLOAT_EQ(added.waitBeforeNextSpawn, 1) << "its delay holds";
    EXPECT_EQ(std::accumulate(added.goldCoinsPerEnemy.begin(), added.goldCoinsPerEnemy.end(), 0),
              kCircleGold);
    EXPECT_TRUE(w.spawner->screenMarkersEnemySpawns.empty()) << "no markers at night";
    // Two frames are 0.5 s, half of the circle's delay of 1 s, which counts from its enabling and
    // not from dusk.
    w.h.Step(2);
    EXPECT_EQ(added.spawnedUnits, 0) << "not before its delay";
    w.h.Step(10);
    EXPECT_EQ(added.spawnedUnits, kCircleEnemies);
  }
}

TEST_F(SummoningCircleTest, AReloadAddsNothingAgainAndAnUnusedCircleStillAddsOnce) {
  struct Case {
    const char* name;
    bool usedBeforeSave;
    size_t spawnsAfterReload;
  } cases[] = {{"used, then saved", true, 1}, {"saved before it was enabled", false, 2}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Both cases use the same guid and object names, so without a new save the used flag of the
    // first case would reach the second.
    MatchSaveLoadHandler::currentSave.reset();
    MatchSaveLoadHandler::InitializeCurrentSave();
    {
      SpecialSpawnerWorld w;
      Circle c(w, /*componentOff=*/true);
      w.h.Step();
      if (k.usedBeforeSave) c.Enable();
      // The block ends here and destroys the first world, so the second one can learn of the use
      // only through the save.
      c.entity->ExecuteSave();
    }
    SpecialSpawnerWorld w;
    Circle c(w, true);
    w.h.Step();
    c.Enable();
    // The new world starts again with one authored spawn: a used circle leaves it at 1, an unused
    // one raises it to 2.
    EXPECT_EQ(w.spawner->waves[0].spawns.size(), k.spawnsAfterReload);
    EXPECT_TRUE(c.circle->hasBeenUsedAlready);
    // Switching the component off and on enables it a second time; the used flag must stop another
    // addition.
    c.circle->SetEnabled(false);
    c.circle->SetEnabled(true);
    EXPECT_EQ(w.spawner->waves[0].spawns.size(), k.spawnsAfterReload) << "once per match";
  }
}

TEST_F(SummoningCircleTest, CollidingKeysAndAMissingSpawnerAreLogged) {
  SpecialSpawnerWorld w(false);
  // The capture starts before the batch, because the errors are expected as the batch closes,
  // without a Step.
  eng::ScopedLogCapture log;
  {
    eng::ActivationBatch batch(w.h.engine());
    eng::GameObject* holder = w.h.scene().CreateGameObject("Site");
    const std::string guid = "site-guid";
    holder->AddComponent<SaveLoadEntity>()->guid = guid;
    for (int i = 0; i < 2; ++i)
      w.h.scene()
          .CreateGameObject("Circle", &holder->transform())
          ->AddComponent<SummoningCircle>()
          ->spawnsToAdd = {w.MakeSpawn(0, 0, 1, 0)};
  }
  // The two circles have the same name under the same holder, and the key carries those names, so
  // they collide.
  EXPECT_TRUE(log.Contains("share the save key 'Site_Circle_used'", eng::LogLevel::Error));
  EXPECT_TRUE(log.Contains("found no spawner", eng::LogLevel::Error));
  for (SummoningCircle* c : eng::FindObjectsOfType<SummoningCircle>())
    EXPECT_FALSE(c->hasBeenUsedAlready) << "nothing was added";
}

}  // namespace
}  // namespace vostamar

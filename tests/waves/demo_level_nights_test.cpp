// The demo level played headless from its scene file: five authored nights on the automatic
// timers, fought by the towers placed in the level.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "combat/auto_attack.h"
#include "combat/hp.h"
#include "core/day_night_cycle.h"
#include "core/game_start.h"
#include "core/local_gamestate.h"
#include "core/save_load/match_save_load_handler.h"
#include "core/tag_manager.h"
#include "core/tagged_object.h"
#include "economy/build_slot.h"
#include "economy/coin.h"
#include "economy/player_interaction.h"
#include "economy/shrine.h"
#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/navigation/navigation_world.h"
#include "engine/services/files.h"
#include "tests/economy/demo_level_build.h"
#include "waves/enemy_spawner.h"

namespace vostamar {
namespace {

constexpr float kStep = 1.0f / 30.0f;
/// Longer than five nights at their automatic lengths plus the days between them, seconds.
constexpr float kMatchLimitSeconds = 900;

struct NightRecord {
  int released = 0;        // enemies the night's wave released
  int authored = 0;        // enemies the wave lists
  float length = 0;        // seconds from dusk to the end of the fighting
  int enemiesAtDawn = -1;  // enemies standing when day came back
  int shrinesAwakeAtDawn = 0;  // shrines woken by the deaths so far
};

class DemoLevelNights : public ::testing::Test {
 protected:
  void SetUp() override {
    data_ = std::filesystem::temp_directory_path() /
            ("vostamar_demo_nights_" + std::to_string(::getpid()));
    std::filesystem::remove_all(data_);
    eng::Files::SetPersistentDataPath(data_.string());
    MatchSaveLoadHandler::currentSave.reset();  // each test plays a fresh match
    MatchSaveLoadHandler::currentMap.clear();
    MatchSaveLoadHandler::OverwriteCurrentSave = false;
    h_.engine().AddModule(std::make_unique<eng::NavigationWorld>(&h_.engine()));
    content_ = &eng::Content::Install(h_.engine(), VOSTAMAR_SOURCE_DIR "/content");
    RegisterAllGameTypes(content_->types());
  }
  void TearDown() override {
    h_.engine().scenes().DestroyEverything();
    std::filesystem::remove_all(data_);
  }

  static bool EnemiesCanWalk() {
    std::ifstream f(VOSTAMAR_SOURCE_DIR "/content/templates/waves/enemies/raider.json");
    std::stringstream text;
    text << f.rdbuf();
    return text.str().find("PathfindMovementEnemy") != std::string::npos;
  }

  /// Plays the level until the match ends or the limit; one record per night.
  std::vector<NightRecord> Play(bool withTowers) {
    EXPECT_NE(h_.engine().scenes().LoadScene("DemoLevel"), nullptr);
    h_.Step(3);  // the castle is pre-built one frame after the start
    // The towers stand only where they are built: here for free, every step on its first
    // branch. The castle's own income is kept out so the coins counted are the nights' gold.
    if (withTowers) {
      EXPECT_EQ(testing::BuildEverySlotOf("Tower"), 9);
    }
    for (BuildSlot* s : eng::FindObjectsOfType<BuildSlot>())
      if (s->buildingName == "Castle") s->SetGoldIncome(0);
    for (Shrine* s : eng::FindObjectsOfType<Shrine>()) s->incomeOnceUnlocked = 0;
    std::vector<NightRecord> nights;
    DayNightCycle::Timestate last = DayNightCycle::Timestate::Day;
    float t = 0;
    while (t < kMatchLimitSeconds && LocalGamestate::InMatch()) {
      h_.Step();
      t += kStep;
      DayNightCycle* cycle = DayNightCycle::instance.get();
      EnemySpawner* spawner = EnemySpawner::instance.get();
      if (!cycle || !spawner) break;
      if (cycle->currentTimestate != last) {
        if (cycle->currentTimestate == DayNightCycle::Timestate::Night) {
          NightRecord r;
          for (const Spawn& s : spawner->waves[static_cast<size_t>(spawner->wavenumber)].spawns)
            r.authored += s.count;
          nights.push_back(r);
        } else if (!nights.empty()) {
          nights.back().released = EnemySpawner::totalEnemiesSpawnedThisWave;
          nights.back().length = cycle->currentNightLength;
          nights.back().enemiesAtDawn = spawner->numberOfEnemiesOnTheMap;
          for (const Shrine* s : eng::FindObjectsOfType<Shrine>())
            nights.back().shrinesAwakeAtDawn += s->ShrineHasBeenActivated() ? 1 : 0;
        }
        last = cycle->currentTimestate;
      }
    }
    // The end of the match leaves one second before the end screen; let it pass.
    h_.StepSeconds(1.5f);
    return nights;
  }

  eng::EngineHarness h_{kStep};
  eng::Content* content_ = nullptr;
  std::filesystem::path data_;
};

TEST_F(DemoLevelNights, TheTowersHoldFiveNightsToVictory) {
  eng::ScopedLogCapture log;
  std::vector<NightRecord> nights = Play(true);
  EXPECT_EQ(content_->TakeErrorCount(), 0);
  ASSERT_NE(LocalGamestate::instance, nullptr);
  EXPECT_EQ(LocalGamestate::instance->currentState, LocalGamestate::State::AfterMatchVictory);
  ASSERT_EQ(nights.size(), 5u);
  int previous = 0;
  for (size_t i = 0; i < nights.size(); ++i) {
    const NightRecord& n = nights[i];
    EXPECT_EQ(n.released, n.authored) << "night " << i;
    EXPECT_GT(n.authored, previous) << "nights grow";
    previous = n.authored;
    // Day came back because the last enemy fell, well before the automatic night timer.
    EXPECT_EQ(n.enemiesAtDawn, 0) << "night " << i;
    EXPECT_LT(n.length, 85.0f) << "night " << i;
  }
  EXPECT_TRUE(log.Contains("The match is won."));
  // Every coin the nights carried was dropped by the enemy that carried it and sent to the hero
  // at dawn: the hero owns the start gold and all of them, carried or still on the way.
  int gold = 0;
  for (const Wave& wave : EnemySpawner::instance->waves)
    for (const Spawn& s : wave.spawns) gold += s.goldCoins;
  EXPECT_EQ(gold, 112);
  ASSERT_NE(PlayerInteraction::instance, nullptr);
  EXPECT_EQ(PlayerInteraction::instance->TrueBalance(), EnemySpawner::instance->goldBalanceAtStart + gold);
  EXPECT_EQ(PlayerInteraction::instance->Networth() +
                static_cast<int>(eng::FindObjectsOfType<Coin>().size()),
            EnemySpawner::instance->goldBalanceAtStart + gold);
  // The level is played without the start-up scenes: no audio manager, no music and no end
  // screen.
  for (auto& e : log.entries)
    if (e.level == eng::LogLevel::Error && e.message != "No Audio Manager" &&
        e.message != "MusicManager instance not found." &&
        e.message != "No SceneTransitionManager to show the end of the match.")
      ADD_FAILURE() << e.message;
  // The deaths on the approaches wake a shrine during the match (with only the towers
  // fighting, the north shrine in the fourth night).
  EXPECT_GE(nights.back().shrinesAwakeAtDawn, 1);
  for (size_t i = 0; i < nights.size(); ++i)
    std::printf("night %zu: %d enemies, over after %.1f s, %d shrines awake\n", i,
                nights[i].released, nights[i].length, nights[i].shrinesAwakeAtDawn);
}

TEST_F(DemoLevelNights, WithoutTheTowersTheCastleFalls) {
  if (!EnemiesCanWalk())
    GTEST_SKIP() << "The demo level's enemies have no mover yet (PathfindMovementEnemy), so they "
                    "cannot reach the castle.";
  eng::ScopedLogCapture log;
  Play(false);
  ASSERT_NE(LocalGamestate::instance, nullptr);
  EXPECT_EQ(LocalGamestate::instance->currentState, LocalGamestate::State::AfterMatchDefeat);
  EXPECT_TRUE(log.Contains("The match is lost."));
}

}  // namespace
}  // namespace vostamar

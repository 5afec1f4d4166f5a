// The endless demo level played headless from its scene file with a fixed endless seed: the
// generated nights are pinned and played one after another until the table ends or the castle
// falls; a match saved after night 3 regenerates the same nights from its saved seed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "core/day_night_cycle.h"
#include "core/game_start.h"
#include "core/levels/level_info.h"
#include "core/levels/level_progress_manager.h"
#include "core/local_gamestate.h"
#include "core/save_load/match_save_load_handler.h"
#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/navigation/navigation_world.h"
#include "engine/services/files.h"
#include "waves/enemy_spawner.h"

namespace vostamar {
namespace {

constexpr float kStep = 1.0f / 30.0f;
constexpr int kSeed = 31337;

/// Per night: multiplier and the enemies with their counts, in spawn order.
std::string Summary(const std::vector<Wave>& waves) {
  std::ostringstream out;
  for (size_t i = 0; i < waves.size(); ++i) {
    out << "x" << waves[i].difficultyMulti << ":";
    for (const Spawn& s : waves[i].spawns)
      out << " " << s.count << (s.eliteEnemies ? "e" : "") << s.EnemyName() << "/" << s.goldCoins;
    out << "\n";
  }
  return out.str();
}

class DemoLevelEndless : public ::testing::Test {
 protected:
  void SetUp() override {
    data_ =
        std::filesystem::temp_directory_path() / ("vostamar_endless_" + std::to_string(::getpid()));
    std::filesystem::remove_all(data_);
    eng::Files::SetPersistentDataPath(data_.string());
    LocalGamestate::selectedGameMode = LocalGamestate::GameMode::Classic;
    LocalGamestate::gameModeSet = false;
    h_.engine().AddModule(std::make_unique<eng::NavigationWorld>(&h_.engine()));
    content_ = &eng::Content::Install(h_.engine(), VOSTAMAR_SOURCE_DIR "/content");
    RegisterAllGameTypes(content_->types());
    // The level's record and info, as the start-up managers would hold them.
    eng::GameObject* managers = h_.scene().CreateGameObject("Managers");
    h_.engine().scenes().DontDestroyOnLoad(*managers);
    managers->AddComponent<LevelProgressManager>()->levelInfos = {
        content_->Load<LevelInfo>("assets/levels/demo_level_endless.json")};
  }
  void TearDown() override {
    h_.engine().scenes().DestroyEverything();
    MatchSaveLoadHandler::currentSave.reset();
    std::filesystem::remove_all(data_);
  }
  /// Loads the level with the seed as if read from a match save.
  EnemySpawner* Load(int seed) {
    EXPECT_NE(h_.engine().scenes().LoadScene("DemoLevelEndless"), nullptr);
    EnemySpawner* s = EnemySpawner::instance.get();
    if (!s) return nullptr;
    s->endlessSeed = seed;
    s->endlessSeedLoadedFromSave = true;
    h_.Step();
    return s;
  }

  eng::EngineHarness h_{kStep};
  eng::Content* content_ = nullptr;
  std::filesystem::path data_;
};

TEST_F(DemoLevelEndless, PlaysThePinnedNightsOfItsSeed) {
  eng::ScopedLogCapture log;
  EnemySpawner* spawner = Load(kSeed);
  ASSERT_NE(spawner, nullptr);
  EXPECT_EQ(content_->TakeErrorCount(), 0);
  // Four budgets, then the multipliers 1.2, 1.4 and 1.6 twice; enemies as their minimum defence
  // allows (archers from night 0, runners from night 1, the vampire, the gravecaller and the
  // bomber from night 3, the brute and the catapult from night 4).
  EXPECT_EQ(Summary(spawner->waves),
            "x1: 3archer/2 4raider/2\n"
            "x1: 8raider/1 5runner/4\n"
            "x1: 13archer/6\n"
            "x1: 4raider/3 4vampire/2 8archer/0 1gravecaller/2\n"
            "x1.2: 6archer/1 2bomber/3 1catapult/2 5raider/1 1raider/1 1brute/0\n"
            "x1.4: 6raider/3 6runner/0 1vampire/2 6archer/4 1gravecaller/0\n"
            "x1.6: 5archer/2 2bomber/1 1catapult/2 8raider/0 1brute/1 3runner/2 1vampire/2\n"
            "x1.6: 5raider/3 6archer/3 1gravecaller/0 1bomber/0 1catapult/1 1brute/1 2runner/2 "
            "1vampire/1\n");
  int dusks = 0;
  DayNightCycle::Timestate last = DayNightCycle::Timestate::Day;
  for (float t = 0; t < 1500 && LocalGamestate::InMatch(); t += kStep) {
    h_.Step();
    DayNightCycle* cycle = DayNightCycle::instance.get();
    if (cycle && cycle->currentTimestate != last) {
      if (cycle->currentTimestate == DayNightCycle::Timestate::Night) ++dusks;
      last = cycle->currentTimestate;
    }
  }
  ASSERT_NE(LocalGamestate::instance, nullptr);
  const bool won =
      LocalGamestate::instance->currentState == LocalGamestate::State::AfterMatchVictory;
  EXPECT_TRUE(won ||
              LocalGamestate::instance->currentState == LocalGamestate::State::AfterMatchDefeat);
  if (won) {
    EXPECT_EQ(dusks, 8);
  }
  // The level is loaded without the start-up managers, so only the sounds are missing.
  for (const eng::LogEntry& e : log.entries)
    if (e.message != "No Audio Manager") {
      EXPECT_NE(e.level, eng::LogLevel::Error) << e.message;
    }
}

TEST_F(DemoLevelEndless, AResumedMatchRegeneratesItsNightsFromTheSavedSeed) {
  EnemySpawner* first = Load(kSeed);
  ASSERT_NE(first, nullptr);
  const std::string nights = Summary(first->waves);
  first->wavenumber = 3;
  MatchSaveLoadHandler::currentSave = MatchSave{};
  first->OnSave("endless");
  // Unrelated draws, and a fresh level whose own seed would differ.
  for (int i = 0; i < 100; ++i) eng::Random::value();
  ASSERT_NE(h_.engine().scenes().LoadScene("DemoLevelEndless"), nullptr);
  EnemySpawner* resumed = EnemySpawner::instance.get();
  ASSERT_NE(resumed, nullptr);
  resumed->OnLoad("endless");
  h_.Step();
  EXPECT_EQ(resumed->endlessSeed, kSeed);
  EXPECT_EQ(resumed->wavenumber, 3);
  EXPECT_EQ(Summary(resumed->waves), nights);
}

}  // namespace
}  // namespace vostamar

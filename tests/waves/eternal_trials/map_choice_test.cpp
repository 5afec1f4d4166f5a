// The trials over the maps of the build: each built map of the rotation, entered in the trials
// with a stage seed, plays the nights its offer previewed for that seed, spawn for spawn; and the
// offers of the real build name only built maps. A map joins these tests as its scene lands.
#include "waves/eternal_trials/map_choice.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "core/levels/level_progress_manager.h"
#include "core/local_gamestate.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/input/input_system.h"
#include "tests/fixtures/start_up_run.h"
#include "waves/enemy_spawner.h"
#include "waves/eternal_trials/eternal_trials_run_manager.h"

namespace vostamar {
namespace {

std::string Dump(const std::vector<Wave>& waves) {
  std::ostringstream out;
  for (size_t i = 0; i < waves.size(); ++i) {
    out << "night " << i + 1 << " x" << waves[i].difficultyMulti << "\n";
    for (const Spawn& s : waves[i].spawns)
      out << "  " << s.enemyTemplate.path() << " "
          << (s.spawnLine ? s.spawnLine->gameObject().name() : "-") << " " << s.count << " "
          << s.interval << " " << s.delay << " " << s.goldCoins << (s.eliteEnemies ? " elite" : "")
          << "\n";
  }
  return out.str();
}

template <class F>
bool RunUntil(eng::Engine& engine, F done, int frames) {
  for (int f = 0; f < frames && !done(); ++f) engine.RunFrame(1.0f / 30.0f);
  return done();
}

class TrialsBuiltMap : public ::testing::TestWithParam<const char*> {};

TEST_P(TrialsBuiltMap, PlaysTheNightsItsOfferPreviewed) {
  const std::string map = GetParam();
  test::StartUpRun run;
  eng::InputSystem::Install(run.engine, VOSTAMAR_SOURCE_DIR "/content/input");
  if (!run.content().IsBuilt(map)) GTEST_SKIP() << map << " has no scene yet";
  EternalTrialsRun& trial = EternalTrialsRunManager::CurrentRun();
  trial.currentMap = map;
  trial.currentStageSeed = 424242;
  trial.stage = 2;
  LocalGamestate::SetSelectedGameMode(LocalGamestate::GameMode::EternalTrial);
  run.Start(map);
  ASSERT_TRUE(RunUntil(
      run.engine,
      [] {
        return LocalGamestate::InMatch() && EnemySpawner::instance &&
               !EnemySpawner::instance->waves.empty();
      },
      30 * 60))
      << map << " was not entered";
  const std::string played = Dump(EnemySpawner::instance->waves);
  const int gold = EnemySpawner::instance->goldBalanceAtStart;
  // The offer the choice screen would show for this seed (offer 0 plays the stage seed itself).
  eng::SeededRandom generator(1);
  const MapChoice offer = MapChoice::GenerateNewMapChoice(0, map, generator, 0);
  EXPECT_EQ(Dump(offer.waves), played);
  EXPECT_EQ(offer.goldAtStart, gold);
  EXPECT_EQ(offer.waveInfos.size(), offer.waves.size());
}

INSTANTIATE_TEST_SUITE_P(Rotation, TrialsBuiltMap,
                         ::testing::ValuesIn(EternalTrialsRunManager::mapRotation.begin(),
                                             EternalTrialsRunManager::mapRotation.end()),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param);
                         });

TEST(TrialsOffers, NameOnlyTheBuiltMapsEachWithItsPreview) {
  test::StartUpRun run;
  eng::InputSystem::Install(run.engine, VOSTAMAR_SOURCE_DIR "/content/input");
  run.Start("");
  ASSERT_TRUE(RunUntil(run.engine, [] { return LevelProgressManager::instance() != nullptr; },
                       30 * 10));
  std::set<std::string> built;
  for (const char* map : EternalTrialsRunManager::mapRotation)
    if (EternalTrialsRunManager::CanLoadMap(map)) built.insert(map);
  ASSERT_FALSE(built.empty()) << "no map of the rotation is built";
  EternalTrialsRun& trial = EternalTrialsRunManager::CurrentRun();
  std::set<std::string> everOffered;
  for (int seed : {1, 100, 7777, 123456, -5}) {
    trial.currentStageSeed = seed;
    std::set<std::string> offered;
    for (const MapChoice& c : EternalTrialsRunManager::GetMapChoices()) {
      EXPECT_EQ(built.count(c.mapName), 1u) << c.mapName << " for seed " << seed;
      EXPECT_FALSE(c.waves.empty()) << c.mapName << " has a preview";
      offered.insert(c.mapName);
      everOffered.insert(c.mapName);
    }
    if (built.size() >= 3) {
      EXPECT_EQ(offered.size(), 3u) << "different maps for seed " << seed;
    }
  }
  EXPECT_EQ(everOffered.size(), std::min<size_t>(built.size(), 3 * 5))
      << "over five seeds every built map is offered";
}

}  // namespace
}  // namespace vostamar

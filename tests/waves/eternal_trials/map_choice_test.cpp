// The trials over the maps of the build: each built map of the rotation, entered in the trials
// with a stage seed, plays the nights its offer previewed for that seed, spawn for spawn, and so
// does its spawner for a table of seeds and stages; its stage colours come from the rotation's
// schemes; and the offers of the real build name only built maps. A map joins these tests as
// its scene lands.
#include "waves/eternal_trials/map_choice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/levels/level_progress_manager.h"
#include "core/perk_system/equippable.h"
#include "presentation/color_management/color_and_light_manager.h"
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

  // The same level start for other stages and seeds: the spawner of the entered map builds its
  // nights again from the run, as it does when the map is entered, and they equal the preview.
  struct Case {
    int stage;
    int seed;
  };
  const Case cases[] = {{0, 1},   {0, 100},    {0, -90210},     {3, 7},      {3, 100},
                        {3, 2147483647}, {10, 55}, {10, 100}, {10, -2147483647 - 1}};
  EnemySpawner* spawner = EnemySpawner::instance.get();
  for (const Case& c : cases) {
    trial.stage = c.stage;
    trial.currentStageSeed = c.seed;
    spawner->BuildWaveList();
    const std::string nights = Dump(spawner->waves);
    const MapChoice preview = MapChoice::GenerateNewMapChoice(0, map, generator, 0);
    EXPECT_FALSE(spawner->waves.empty()) << map << " stage " << c.stage << " seed " << c.seed;
    EXPECT_EQ(Dump(preview.waves), nights) << map << " stage " << c.stage << " seed " << c.seed;
    EXPECT_EQ(preview.goldAtStart, spawner->goldBalanceAtStart)
        << map << " stage " << c.stage << " seed " << c.seed;
  }

  // Its stage colours: every scheme of the rotation's maps, in the rotation's order.
  std::vector<std::string> expected, schemes;
  for (const char* m : EternalTrialsRunManager::mapRotation) {
    std::string file(m);
    for (char& ch : file) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    file = "assets/colorschemes/" + file + ".json";
    if (std::filesystem::exists(VOSTAMAR_SOURCE_DIR "/content/" + file)) expected.push_back(file);
  }
  ColorAndLightManager* colours = ColorAndLightManager::Instance();
  ASSERT_NE(colours, nullptr);
  for (const auto& scheme : colours->eternalTrialColorschemes)
    schemes.push_back(scheme ? scheme->path() : "(none)");
  EXPECT_EQ(schemes, expected)
      << map << ": the stage schemes of templates/level_kit/managers.json, not a list of its own";
  EXPECT_NE(std::find(expected.begin(), expected.end(), colours->colorscheme->path()),
            expected.end())
      << map << " plays a stage in one of the rotation's schemes";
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

TEST(TrialsOffers, SeedHundredIsPinnedOverTheRotation) {
  test::StartUpRun run;
  eng::InputSystem::Install(run.engine, VOSTAMAR_SOURCE_DIR "/content/input");
  run.Start("");
  ASSERT_TRUE(RunUntil(run.engine, [] { return LevelProgressManager::instance() != nullptr; },
                       30 * 10));
  EternalTrialsRun& trial = EternalTrialsRunManager::CurrentRun();
  trial.currentStageSeed = 100;
  std::ostringstream all;
  for (const MapChoice& c : EternalTrialsRunManager::GetMapChoices()) {
    all << c.mapName << " " << (c.containedWeapon ? c.containedWeapon->displayName : "-");
    for (const auto& p : c.containedPerks) all << "+" << p->displayName;
    int enemies = 0;
    for (const Wave& w : c.waves)
      for (const Spawn& s : w.spawns) enemies += s.count;
    all << " " << c.goldAtStart << " gold " << c.waves.size() << " nights " << enemies
        << " enemies\n";
  }
  // Pinned with all nine maps built, so this is the plain draw of the rotation: a change here
  // changes every player's offers.
  EXPECT_EQ(all.str(),
            "Nordfels Axe+Ice Magic+Archery Skills 10 gold 3 nights 41 enemies\n"
            "Moorweg Spear+Commander Mode+Ice Magic 20 gold 3 nights 85 enemies\n"
            "Frostsee Axe+Pacifist Pact+Spell Scroll 10 gold 4 nights 87 enemies\n");
}

}  // namespace
}  // namespace vostamar

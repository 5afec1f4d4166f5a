// The campaign end to end, as a new player meets it: from a fresh save folder the title's Play,
// the first-run island won by its lessons, then on the level select each campaign map in order,
// walked to, entered through its level and loadout frames and won by the automatic player by its
// plan. After each win the map's site wears its crowned keep, the next map's site opens (and only
// that one) and the map's item unlocks (and no later one). At the end every map is won, the crowns
// shown are the quests the wins completed, and a second process on the same save folder
// (`vostamar --print-profile`) reads the same profile.
//
// The chain runs over the maps the build holds: it ends at the first map without its scene, and
// the log says so; with all nine built it runs to the last.
//
// Cost: in Release a map played by its plan takes a few seconds (several hundred simulated
// seconds at 0.1 s a frame), the nine maps about 80 s (the case starts first and has fifteen
// minutes: tests/platform/CMakeLists.txt). Under the sanitizer a map's play takes minutes, and
// the whole chain would not fit the CI's time, so there each map's match is won as it starts (the game's own victory: the record, the end screens, the unlocks):
// the same tutorial, chain of sites, frames and profile, every map loaded, none played. Each
// map's builder play runs under the sanitizer once, in the AutoPlayerMaps table.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "core/game_start.h"
#include "core/levels/level_data.h"
#include "core/levels/level_info.h"
#include "core/levels/level_progress_manager.h"
#include "core/local_gamestate.h"
#include "core/perk_system/equippable.h"
#include "core/perk_system/perk_manager.h"
#include "core/save_load/match_save_load_handler.h"
#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "engine/platform/cloud_save.h"
#include "engine/services/scoped_save_folder.h"
#include "engine/ui/graphic.h"
#include "platform/debug/auto_player.h"
#include "platform/debug/profile_report.h"
#include "progression/level_select/level_interactor.h"
#include "progression/quest.h"
#include "progression/quest_menu.h"

namespace vostamar {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPlayTheMaps = false;
#else
constexpr bool kPlayTheMaps = true;
#endif

LevelInteractor* Site(const std::string& scene) {
  for (LevelInteractor* site : eng::FindObjectsOfType<LevelInteractor>())
    if (site->levelInfo && site->levelInfo->sceneName == scene) return site;
  return nullptr;
}

/// The campaign items a map's win unlocks.
std::vector<std::shared_ptr<Equippable>> ItemsOf(const std::string& scene) {
  std::vector<std::shared_ptr<Equippable>> out;
  for (const auto& item : PerkManager::instance()->allEquippables)
    if (item && item->UnlockIsCampaignProgress() &&
        Equippable::LevelNameToSceneName(item->requiredBeatenLevel) == scene)
      out.push_back(item);
  return out;
}

/// What a won match completes of its map's quests, from the loadout it was won with and its
/// score.
int QuestsCompletedBy(const LevelInfo& info, const std::vector<std::string>& loadout, int score) {
  auto holds = [&](const Quest::Items& items, bool all) {
    for (const auto& item : items) {
      const bool in = item && std::find(loadout.begin(), loadout.end(), item->displayName) !=
                                  loadout.end();
      if (in != all) return false;
    }
    return true;
  };
  int done = 0;
  for (const Quest& q : info.quests) {
    if (q.IsAchieveScoreOf()) done += score >= q.achieveScoreOf;
    else if (q.IsBeatLevelWith()) done += holds(q.beatTheLevelWith, true);
    else if (q.IsBeatLevelWithout()) done += holds(q.beatTheLevelWithout, false);
    else done += 1;  // the win itself
  }
  return done;
}

/// Each test's game beside its own save folder: the process-wide cloud copy is resolved anew
/// beside it (a copy kept from an earlier test would bring that test's profile along).
struct FreshCloud {
  FreshCloud() { eng::CloudSave::SetInstance(nullptr); }
  ~FreshCloud() { eng::CloudSave::SetInstance(nullptr); }
};

/// The output of a command line (stdout), and its exit code.
std::string RunCommand(const std::string& command, int& exitCode) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) {
    exitCode = -1;
    return out;
  }
  std::array<char, 4096> buffer{};
  while (size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
  const int status = ::pclose(pipe);
  exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

/// The report's lines in the text (the log's lines are left out).
std::vector<std::string> ReportLines(const std::string& text) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    for (const char* start : {"level ", "crowns ", "meta level ", "item "})
      if (line.rfind(start, 0) == 0) out.push_back(line);
    at = end + 1;
  }
  return out;
}

TEST(AutoPlayerCampaign, ANewPlayerWinsEachBuiltMapInOrderEachWinOpeningTheNextMapAndItsItem) {
  eng::ScopedSaveFolder save;
  FreshCloud cloud;
  eng::ScopedLogCapture log(/*silence=*/false);  // a failing run's progress stays readable
  MatchSaveLoadHandler::currentSave.reset();
  MatchSaveLoadHandler::currentMap.clear();
  LocalGamestate::selectedGameMode = LocalGamestate::GameMode::Classic;
  LocalGamestate::gameModeSet = false;
  const std::vector<std::string> maps = AutoPlayer::CampaignMaps();
  ASSERT_EQ(maps.size(), 9u);
  ASSERT_EQ(maps.front(), "Nordfels");
  ASSERT_EQ(maps.back(), "Totend");

  std::vector<std::string> played;
  std::vector<std::string> report;
  int expectedCrowns = 0;
  std::map<std::string, int> expectedQuests;
  {
    eng::Engine engine;
    auto& content = eng::Content::Install(engine, VOSTAMAR_SOURCE_DIR "/content");
    RegisterAllGameTypes(content.types());
    eng::InputSystem::Install(engine, VOSTAMAR_SOURCE_DIR "/content/input");
    StartGame(engine);
    AutoPlayer player(engine, AutoPlayer::Mode::Campaign, 40000);
    if (!kPlayTheMaps)
      player.playTheMatch = [](AutoPlayer& p) {
        LocalGamestate* match = LocalGamestate::instance.get();
        if (!match || !LocalGamestate::InMatch()) return AutoPlayer::kUnfinished;
        match->SetState(LocalGamestate::State::AfterMatchVictory);
        return p.ThroughTheEndScreens() ? 0 : AutoPlayer::kUnfinished;
      };
    // What each win leaves on the level select, checked there before the next map is entered.
    player.afterMap = [&](const std::string& scene, int result) {
      played.push_back(scene);
      ASSERT_EQ(result, 0) << scene << " was not won";
      LevelProgressManager* levels = LevelProgressManager::instance();
      const std::shared_ptr<LevelInfo> info = levels->GetLevelInfoFromSceneName(scene);
      ASSERT_NE(info, nullptr);
      const std::shared_ptr<LevelData> record = info->LevelData();
      ASSERT_NE(record, nullptr);
      EXPECT_TRUE(record->beatenBest) << scene;
      std::vector<std::string> loadout;
      for (const auto& item : PerkManager::instance()->currentlyEquipped)
        if (item) loadout.push_back(item->displayName);
      const int quests = QuestsCompletedBy(*info, loadout, record->highscoreBest);
      expectedQuests[scene] = quests;
      expectedCrowns += quests;
      EXPECT_GE(quests, 1) << scene << ": the win is a quest";

      LevelInteractor* site = Site(scene);
      ASSERT_NE(site, nullptr) << scene;
      ASSERT_NE(site->beatenLevelVisuals, nullptr);
      EXPECT_TRUE(site->beatenLevelVisuals->activeInHierarchy()) << scene << ": the crowned keep";
      ASSERT_NE(site->questsComplete, nullptr);
      EXPECT_EQ(site->questsComplete->text,
                std::to_string(quests) + "/" + std::to_string(info->QuestsTotal()))
          << scene;
      for (const auto& item : ItemsOf(scene)) EXPECT_TRUE(item->IsUnlocked()) << item->displayName;

      // The next map opens, the one after stays locked with its item, as do later maps' items.
      const size_t i = static_cast<size_t>(std::find(maps.begin(), maps.end(), scene) - maps.begin());
      ASSERT_LT(i, maps.size());
      for (size_t later = i + 1; later < maps.size(); ++later) {
        const auto laterInfo = levels->GetLevelInfoFromSceneName(maps[later]);
        ASSERT_NE(laterInfo, nullptr) << maps[later];
        EXPECT_EQ(laterInfo->Unlocked(), later == i + 1) << maps[later] << " after " << scene;
        EXPECT_FALSE(laterInfo->Beaten()) << maps[later];
        for (const auto& item : ItemsOf(maps[later]))
          EXPECT_FALSE(item->IsUnlocked()) << item->displayName << " after " << scene;
        if (LevelInteractor* laterSite = Site(maps[later])) {
          EXPECT_EQ(laterSite->CanBePlayed(), later == i + 1) << maps[later] << " after " << scene;
        }
      }
    };
    ASSERT_EQ(player.Run(), 0) << "after " << player.SecondsPlayed() << " s";
    EXPECT_EQ(player.MapsWon(), played);

    // Every map of the build in order, up to the first one the build does not hold.
    std::vector<std::string> built;
    for (const std::string& m : maps) {
      if (!LevelProgressManager::SceneExists(m)) break;
      built.push_back(m);
    }
    EXPECT_EQ(played, built);
    ASSERT_GE(played.size(), 7u) << "Nordfels to Moorweg are built";
    const bool endsEarly = built.size() < maps.size();
    EXPECT_EQ(log.Contains("the campaign ends before"), endsEarly) << "the log names the first map the build does not hold";

    // The crowns: every win's quests, on the level select's display as in the count.
    LevelProgressManager* levels = LevelProgressManager::instance();
    int first = 0;
    if (const auto tutorial = levels->GetLevelInfoFromSceneName("Derorad(Adiruriv)")) {
      EXPECT_TRUE(tutorial->Beaten());
      first = tutorial->contribution == LevelInfo::ProgressionContribution::Crowns
                  ? tutorial->QuestsComplete()
                  : 0;
    }
    for (const std::string& m : played)
      EXPECT_EQ(levels->GetLevelInfoFromSceneName(m)->QuestsComplete(), expectedQuests[m]) << m;
    EXPECT_EQ(levels->CrownsAchieved(), expectedCrowns + first);
    std::vector<QuestOverallProgressDisplay*> displays =
        eng::FindObjectsOfType<QuestOverallProgressDisplay>();
    ASSERT_FALSE(displays.empty());
    displays[0]->UpdateData();
    ASSERT_NE(displays[0]->questDisplay, nullptr);
    EXPECT_EQ(displays[0]->questDisplay->text.rfind(std::to_string(expectedCrowns + first) + "<", 0),
              0u)
        << displays[0]->questDisplay->text;
    report = ProfileReport::Lines();
    engine.scenes().DestroyEverything();
  }
  MatchSaveLoadHandler::currentSave.reset();
  MatchSaveLoadHandler::currentMap.clear();

  // A second process on the same save folder reads the same profile.
  int exitCode = -1;
  const std::string out = RunCommand(std::string("'") + VOSTAMAR_APP + "' --headless --data-dir '" +
                                         save.path() + "' --print-profile 2>/dev/null",
                                     exitCode);
  EXPECT_EQ(exitCode, 0) << out;
  EXPECT_EQ(ReportLines(out), report) << out;
  for (const std::string& m : played)
    EXPECT_NE(out.find("level " + m + ": beaten"), std::string::npos) << m;
}

// A profile partway through the campaign: the title's Play leads to the level select (the
// tutorial is won) and the campaign carries on at the first map not won, from the far end of the
// road, leaving the won maps alone. Each match is won as it starts: what is asked is where the
// run goes, not how a map is played.
TEST(AutoPlayerCampaign, CarriesOnAtTheFirstMapNotWon) {
  eng::ScopedSaveFolder save;
  FreshCloud cloud;
  MatchSaveLoadHandler::currentSave.reset();
  MatchSaveLoadHandler::currentMap.clear();
  LocalGamestate::selectedGameMode = LocalGamestate::GameMode::Classic;
  LocalGamestate::gameModeSet = false;
  eng::Engine engine;
  auto& content = eng::Content::Install(engine, VOSTAMAR_SOURCE_DIR "/content");
  RegisterAllGameTypes(content.types());
  eng::InputSystem::Install(engine, VOSTAMAR_SOURCE_DIR "/content/input");
  StartGame(engine);
  std::string error;
  std::vector<std::string> report;
  ASSERT_TRUE(ProfileReport::Read(engine, report, error)) << error;
  std::vector<std::string> built;
  for (const std::string& m : AutoPlayer::CampaignMaps()) {
    if (!LevelProgressManager::SceneExists(m)) break;
    built.push_back(m);
  }
  ASSERT_GE(built.size(), 2u);
  LevelProgressManager* levels = LevelProgressManager::instance();
  levels->GetLevelDataForScene("Derorad(Adiruriv)")->beatenBest = true;
  for (size_t i = 0; i + 1 < built.size(); ++i) levels->GetLevelDataForScene(built[i])->beatenBest = true;

  AutoPlayer player(engine, AutoPlayer::Mode::Campaign, 600);
  player.playTheMatch = [](AutoPlayer& p) {
    LocalGamestate::instance->SetState(LocalGamestate::State::AfterMatchVictory);
    return p.ThroughTheEndScreens() ? 0 : AutoPlayer::kUnfinished;
  };
  std::vector<std::string> entered;
  player.afterMap = [&](const std::string& scene, int) { entered.push_back(scene); };
  ASSERT_EQ(player.Run(), 0);
  EXPECT_EQ(entered, std::vector<std::string>{built.back()});
  EXPECT_TRUE(levels->GetLevelInfoFromSceneName(built.back())->Beaten());
  engine.scenes().DestroyEverything();
  MatchSaveLoadHandler::currentSave.reset();
  MatchSaveLoadHandler::currentMap.clear();
}

}  // namespace
}  // namespace vostamar

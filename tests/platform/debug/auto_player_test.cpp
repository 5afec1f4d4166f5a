// The automatic player's tutorial run, end to end on the real content: from the start-up on a
// fresh save folder, Play on the title, the tutorial led by its lessons to the win at the eighth
// dawn, and the end screens to the level select; the profile then holds the win and the next
// Play opens the level select; and with the tutorial gone, the demo level's horn calls a night.
//
// Frames run 0.1 s of game time: the tutorial's eight nights take a few hundred simulated
// seconds, a few seconds of wall-clock time in Release.
#include "platform/debug/auto_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/day_night_cycle.h"
#include "core/game_start.h"
#include "core/levels/level_data.h"
#include "core/levels/level_progress_manager.h"
#include "core/local_gamestate.h"
#include "core/save_load/match_save_load_handler.h"
#include "core/scene_transition_manager.h"
#include "economy/nighthorn.h"
#include "economy/player_interaction.h"
#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input_system.h"
#include "engine/services/scoped_save_folder.h"
#include "platform/game_services/game_services_locator.h"
#include "progression/tutorial/tutorial_manager.h"
#include "ui/balancing/text_translator.h"
#include "ui/ui_frame_manager.h"

namespace vostamar {
namespace {

constexpr float kFrame = AutoPlayer::kFrameSeconds;

class RecordingServices : public GameServices::IGameServices {
 public:
  std::vector<std::string> achievements;
  bool Initialized() const override { return true; }
  std::string GetPersonaName() override { return "me"; }
  void DownloadFriendsHighscores(const std::string&) override {}
  void UploadHighscore(int, const std::string&) override {}
  void SetAchievement(const std::string& name) override { achievements.push_back(name); }
  void ClearAchievement(const std::string&) override {}
  void StoreStats() override {}
  bool IsRunningOnSteamDeck() override { return false; }
};

/// One start of the game on the save folder (a new engine, as a new process would be).
struct GameRun {
  eng::Engine engine;
  GameRun() {
    MatchSaveLoadHandler::currentSave.reset();
    MatchSaveLoadHandler::currentMap.clear();
    LocalGamestate::selectedGameMode = LocalGamestate::GameMode::Classic;
    LocalGamestate::gameModeSet = false;
    auto& content = eng::Content::Install(engine, VOSTAMAR_SOURCE_DIR "/content");
    RegisterAllGameTypes(content.types());
    eng::InputSystem::Install(engine, VOSTAMAR_SOURCE_DIR "/content/input");
    StartGame(engine);
  }
  ~GameRun() {
    engine.scenes().DestroyEverything();
    MatchSaveLoadHandler::currentSave.reset();
    MatchSaveLoadHandler::currentMap.clear();
  }
  template <class F>
  bool RunUntil(F done, float seconds) {
    for (float t = 0; t < seconds && !done(); t += kFrame) engine.RunFrame(kFrame);
    return done();
  }
  static bool InLevelSelect() {
    const SceneTransitionManager* stm = SceneTransitionManager::instance.get();
    return stm && !stm->sceneTransitionIsRunning &&
           stm->CurrentSceneState() == SceneTransitionManager::SceneState::LevelSelect;
  }
};

/// Where the first tip body holding the text of `key` came, or -1.
int FirstShown(const std::vector<std::string>& bodies, const char* key) {
  const std::string text = TextTranslator::Translate(key);
  for (size_t i = 0; i < bodies.size(); ++i)
    if (bodies[i].find(text) != std::string::npos) return static_cast<int>(i);
  return -1;
}

TEST(AutoPlayerTutorial, WinsTheTutorialFromTheStartUpThroughEveryLessonInOrder) {
  eng::ScopedSaveFolder save;
  auto services = std::make_unique<RecordingServices>();
  RecordingServices* recorded = services.get();
  GameServices::GameServicesLocator::SetInstanceForTesting(std::move(services));
  {
    GameRun run;
    AutoPlayer player(run.engine, AutoPlayer::Mode::Tutorial, 1500);
    ASSERT_EQ(player.Run(), 0) << "after " << player.SecondsPlayed() << " s";
    EXPECT_EQ(player.Nights(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    // The lessons' bodies in the order the machine teaches them.
    const char* lessons[] = {"NewTutorial/sprintB",          "NewTutorial/enemiesAttack",
                             "NewTutorial/attackCount",      "NewTutorial/wellDone",
                             "NewTutorial/buildHousesA",     "NewTutorial/startNightAfterHouses",
                             "NewTutorial/buildDefenses",    "NewTutorial/defensesDone",
                             "NewTutorial/letsUpgradeCastleCenter", "NewTutorial/unitCommandB",
                             "NewTutorial/previewBuildOptionsB",    "NewTutorial/healthRegen"};
    int last = -1;
    for (const char* key : lessons) {
      const int at = FirstShown(player.TipBodies(), key);
      EXPECT_GT(at, last) << key;
      last = std::max(last, at);
    }
    EXPECT_TRUE(run.InLevelSelect());
    // The profile holds the win; the platform heard both tutorial achievements.
    LevelProgressManager* levels = LevelProgressManager::instance();
    ASSERT_NE(levels, nullptr);
    ASSERT_NE(levels->GetLevelDataForScene("Derorad(Adiruriv)"), nullptr);
    EXPECT_TRUE(levels->GetLevelDataForScene("Derorad(Adiruriv)")->beatenBest);
    for (const char* a : {"START_TUTORIAL", "COMPLETE_TUTORIAL"})
      EXPECT_NE(std::find(recorded->achievements.begin(), recorded->achievements.end(), a),
                recorded->achievements.end())
          << a;
    // The tutorial is gone with its level: nothing holds the night back any more.
    EXPECT_EQ(TutorialManager::instance, nullptr);
    EXPECT_TRUE(TutorialManager::AllowStartingTheNight());
    SceneTransitionManager::instance->TransitionFromLevelSelectToLevel("DemoLevel");
    ASSERT_TRUE(run.RunUntil(
        [] { return LocalGamestate::InMatch() && !SceneTransitionManager::instance->sceneTransitionIsRunning; },
        60));
    std::vector<Nighthorn*> horns = eng::FindObjectsOfType<Nighthorn>();
    ASSERT_FALSE(horns.empty());
    run.RunUntil([] { return Nighthorn::AllCoinsHarvested(); }, 10);
    horns[0]->InteractionBegin(PlayerInteraction::instance.get());
    run.engine.RunFrame(kFrame);
    ASSERT_NE(DayNightCycle::instance, nullptr);
    EXPECT_EQ(DayNightCycle::instance->currentTimestate, DayNightCycle::Timestate::Night);
  }
  {
    // The next start: Play opens the level select.
    GameRun again;
    ASSERT_TRUE(again.RunUntil([] { return UIFrameManager::instance && UIFrameManager::instance->ActiveFrame(); }, 60));
    again.RunUntil([] { return false; }, 1);
    eng::InputSystem* input = eng::Input::system();
    for (int i = 0; i < 6 && UIFrameManager::instance->ActiveFrame() !=
                                 UIFrameManager::instance->titleFrame.get();
         ++i) {
      input->scripted().TapKey(eng::KeyCode::Escape);
      again.RunUntil([] { return false; }, 0.3f);
    }
    input->scripted().TapKey(eng::KeyCode::Return);
    EXPECT_TRUE(again.RunUntil([] { return GameRun::InLevelSelect(); }, 60));
    EXPECT_EQ(TutorialManager::instance, nullptr);
  }
  GameServices::GameServicesLocator::SetInstanceForTesting(nullptr);
  GameServices::GameServicesLocator::Reset();
}

}  // namespace
}  // namespace vostamar

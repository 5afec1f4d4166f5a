// The level frame through the real start-up: opened for the level chosen on the map, it shows
// the Play part or the Continue / New game part by the level's match save, with the selection
// and the highscore button's neighbours to match, and its buttons set the save choice and go on
// to the level's pre-level loadout frame.
#include "menus/level_select/level_select_ui_frame_helper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/game_start.h"
#include "core/levels/level_info.h"
#include "core/levels/level_progress_manager.h"
#include "core/local_gamestate.h"
#include "core/save_load/match_save_load_handler.h"
#include "core/scene_transition_manager.h"
#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "engine/services/scoped_save_folder.h"
#include "engine/ui/graphic.h"
#include "engine/ui/sprite.h"
#include "progression/level_select/level_interactor.h"
#include "ui/ui_frame.h"
#include "ui/ui_frame_manager.h"
#include "ui/voui_buttons.h"

namespace vostamar {
namespace {

// Starts the real game, travels to the level-select scene and opens the level frame for a chosen
// level, then reads its parts and selection or presses keys on it. ToTheLevelSelect has to run
// first, since it fills in the transition manager and the helper. A test that needs a match save
// writes it before Open, because the frame settles what it shows when it opens. The chosen level,
// the match save and the game mode are static and survive the engine, so the fixture resets them.
constexpr float kStep = 1.0f / 30.0f;

class LevelFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    MatchSaveLoadHandler::currentSave.reset();
    MatchSaveLoadHandler::currentMap.clear();
    MatchSaveLoadHandler::OverwriteCurrentSave = false;
    LevelInteractor::lastActiveLevelInfo.reset();
    content = &eng::Content::Install(engine, VOSTAMAR_SOURCE_DIR "/content");
    RegisterAllGameTypes(content->types());
    input = &eng::InputSystem::Install(engine, VOSTAMAR_SOURCE_DIR "/content/input");
  }
  void TearDown() override {
    // The scene objects go while the engine and its content still exist, and before the statics
    // are cleared, so nothing they write on their way out reaches the next test.
    engine.scenes().DestroyEverything();
    MatchSaveLoadHandler::currentSave.reset();
    MatchSaveLoadHandler::currentMap.clear();
    MatchSaveLoadHandler::OverwriteCurrentSave = false;
    LevelInteractor::lastActiveLevelInfo.reset();
    // The mode needs putting back because the Continue test switches it to the Eternal Trials.
    LocalGamestate::selectedGameMode = LocalGamestate::GameMode::Classic;
  }
  // The condition is tested before each frame and once more at the end, so one that already holds
  // costs no frame and one met on the last frame still counts. It must be free of side effects. A
  // limit of 300 frames at 1/30 s is ten seconds of game time.
  template <class F>
  bool RunUntil(F done, int limit) {
    for (int i = 0; i < limit && !done(); ++i) engine.RunFrame(kStep);
    return done();
  }
  // Runs two frames after the key is queued, so callers can read the selection or the open frame
  // at once.
  void Tap(eng::KeyCode key) {
    input->scripted().TapKey(key);
    engine.RunFrame(kStep);
    engine.RunFrame(kStep);
  }
  // Null while no manager exists yet, which lets the start-up wait poll it from the first frame.
  static UIFrame* OpenFrame() {
    return UIFrameManager::instance ? UIFrameManager::instance->ActiveFrame() : nullptr;
  }
  // No open frame and no selection both give an empty string, so a failed comparison prints a name
  // instead of following a null pointer.
  static std::string Selected() {
    UIFrame* f = OpenFrame();
    return f && f->CurrentSelection() ? f->CurrentSelection()->gameObject().name() : "";
  }

  void ToTheLevelSelect() {
    StartGame(engine);
    ASSERT_TRUE(RunUntil([] { return OpenFrame() != nullptr; }, 300));
    stm = SceneTransitionManager::instance.get();
    ASSERT_NE(stm, nullptr);
    stm->TransitionFromNullToLevelSelect();
    // Both conditions count: the end of a transition alone does not say which scene it led to.
    ASSERT_TRUE(RunUntil(
        [&] {
          return !stm->sceneTransitionIsRunning &&
                 engine.scenes().GetActiveScene()->name() == "_LevelSelect";
        },
        300));
    EXPECT_EQ(content->TakeErrorCount(), 0);
    // The search includes inactive objects, as the level frame has not been opened yet. An empty
    // result becomes null, so the assertion below reports it before anything indexes the list.
    helper = eng::FindObjectsOfType<LevelSelectUIFrameHelper>(true).empty()
                 ? nullptr
                 : eng::FindObjectsOfType<LevelSelectUIFrameHelper>(true)[0];
    ASSERT_NE(helper, nullptr);
  }
  std::shared_ptr<LevelInfo> Demo() {
    return LevelProgressManager::instance()->GetLevelInfoFromSceneName("DemoLevel");
  }
  /// Writes a match save of the demo level, finished or not, and forgets it in memory.
  static void SaveDemoRun(bool complete) {
    // The map has to be set before SaveRun, as it decides the file: this one ends up as
    // DemoLevel.json. Forgetting the save afterwards means that what the frame shows must come
    // from disk.
    MatchSaveLoadHandler::currentMap = "DemoLevel";
    MatchSaveLoadHandler::currentSave = MatchSave();
    MatchSaveLoadHandler::currentSave->runComplete = complete;
    MatchSaveLoadHandler::SaveRun();
    MatchSaveLoadHandler::currentSave.reset();
    MatchSaveLoadHandler::currentMap.clear();
  }
  // Closing first makes every call a fresh opening, even when the frame is already up. The level
  // is stored before the frame opens because the frame reads it from there; null is allowed and
  // stands for no choice. The extra frame lets the selection settle.
  void Open(std::shared_ptr<LevelInfo> level) {
    if (UIFrameManager::instance->ActiveFrame()) UIFrameManager::instance->CloseAllFrames();
    LevelInteractor::lastActiveLevelInfo = std::move(level);
    ASSERT_TRUE(UIFrameManager::TryOpenLevelSelect());
    engine.RunFrame(kStep);
  }
  static std::string Nav(const eng::Ref<VostamarUIElement>& e) {
    return e ? e->gameObject().name() : "";
  }

  // Declared before the engine, so it is destroyed after it and anything the engine still saves
  // while shutting down lands in the scoped folder.
  eng::ScopedSaveFolder save;
  eng::Engine engine;
  eng::Content* content = nullptr;
  eng::InputSystem* input = nullptr;
  SceneTransitionManager* stm = nullptr;
  LevelSelectUIFrameHelper* helper = nullptr;
};

TEST_F(LevelFrame, ShowsThePlayPartOrTheSavePartByTheLevelsMatchSave) {
  ToTheLevelSelect();
  // It shares the demo level's scene name, so the save on disk matches it too and only the
  // ignoreSaves flag can make the difference.
  auto ignoring = std::make_shared<LevelInfo>();
  ignoring->sceneName = "DemoLevel";
  ignoring->displayName = "DemoLevel";
  ignoring->ignoreSaves = true;
  struct Case {
    const char* what;
    bool saved, complete, ignoreSaves;
    bool savePart;
    const char* first;
    const char* highscoreUp;
    const char* highscoreDown;
  } cases[] = {
      {"no save", false, false, false, false, "Play Button", "Play Button", "Play Button"},
      {"a level that ignores saves", true, false, true, false, "Play Button", "Play Button",
       "Play Button"},
      {"a finished run", true, true, false, false, "Play Button", "Play Button", "Play Button"},
      {"an unfinished run", true, false, false, true, "Continue Button", "Continue Button",
       "New Game Button"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every row starts without a file, in whatever order the rows stand. Removing a file that is
    // not there just returns false.
    std::filesystem::remove(save / "DemoLevel.json");
    if (c.saved) SaveDemoRun(c.complete);
    Open(c.ignoreSaves ? ignoring : Demo());
    ASSERT_EQ(OpenFrame(), helper->target.get());
    EXPECT_EQ(helper->ShowsSavePart(), c.savePart);
    EXPECT_EQ(helper->hasSaveParent->activeSelf(), c.savePart);
    // With a level chosen exactly one of the two parts shows, so the second is checked as the
    // opposite of the first.
    EXPECT_EQ(helper->hasNoSaveParent->activeSelf(), !c.savePart);
    EXPECT_EQ(Selected(), c.first);
    // The neighbours must lie in the part that is showing, or the keys would lead to a hidden
    // button. With one button showing, up and down both reach it; with two, up reaches Continue
    // and down wraps round to New Game.
    EXPECT_EQ(Nav(helper->highscoreButton->topNav), c.highscoreUp);
    EXPECT_EQ(Nav(helper->highscoreButton->botNav), c.highscoreDown);
  }
  EXPECT_EQ(content->TakeErrorCount(), 0);
}

TEST_F(LevelFrame, ShowsTheChosenMapsPictureAndNoneForALevelWithout) {
  ToTheLevelSelect();
  ASSERT_NE(helper->levelPicture.get(), nullptr);
  eng::GameObject& picture = helper->levelPicture->gameObject();
  Open(LevelProgressManager::instance()->GetLevelInfoFromSceneName("Sturmklamm"));
  ASSERT_TRUE(picture.activeSelf());
  ASSERT_NE(helper->levelPicture->sprite, nullptr);
  EXPECT_EQ(helper->levelPicture->sprite->path(), "ui/maps/sturmklamm.png");
  // Opened between two maps that have pictures, so it catches both a sprite left over from the
  // level before and a picture that stays hidden afterwards.
  Open(Demo());
  EXPECT_FALSE(picture.activeSelf()) << "the demo level has no picture";
  // This map has no scene file, but the frame needs only its catalogue entry, so it can still be
  // shown.
  Open(LevelProgressManager::instance()->GetLevelInfoFromSceneName("Nordfels"));
  ASSERT_TRUE(picture.activeSelf());
  EXPECT_EQ(helper->levelPicture->sprite->path(), "ui/maps/nordfels.png");
  Open(nullptr);
  EXPECT_FALSE(picture.activeSelf()) << "no level chosen";
  EXPECT_EQ(content->TakeErrorCount(), 0) << "every map's picture is there";
}

TEST_F(LevelFrame, ContinueKeepsTheSaveAndStartsTheLevelInTheClassicMode) {
  eng::ScopedLogCapture log;
  ToTheLevelSelect();
  SaveDemoRun(false);
  // A Trials match played before leaves its mode behind.
  LocalGamestate::SetSelectedGameMode(LocalGamestate::GameMode::EternalTrial);
  Open(Demo());
  ASSERT_EQ(Selected(), "Continue Button");
  EXPECT_NE(helper->levelTitle->text.find("Coast"), std::string::npos);
  Tap(eng::KeyCode::Return);
  EXPECT_FALSE(MatchSaveLoadHandler::OverwriteCurrentSave) << "continued";
  // On to the level's pre-level loadout frame, whose Play enters the level.
  ASSERT_EQ(OpenFrame(), UIFrameManager::instance->perkSelectFrame.get());
  // Compares pointers, not contents: the progress manager has to hand out the same object for a
  // scene name each time.
  EXPECT_EQ(LevelInteractor::lastActiveLevelInfo, Demo());
  EXPECT_EQ(Selected(), "Play Button");
  Tap(eng::KeyCode::Return);
  // Checked only after the second key press, so it does not matter which of the two buttons
  // replaced the leftover Trials mode.
  EXPECT_EQ(LocalGamestate::selectedGameMode, LocalGamestate::GameMode::Classic);
  EXPECT_TRUE(log.Contains("Scene transition to 'DemoLevel'."));
  ASSERT_TRUE(RunUntil([&] { return !stm->sceneTransitionIsRunning; }, 300));
  EXPECT_EQ(engine.scenes().GetActiveScene()->name(), "DemoLevel");
  // The save is still in memory after the scene change, so the level has a run to continue.
  EXPECT_NE(MatchSaveLoadHandler::CurrentSave(), nullptr);
}

TEST_F(LevelFrame, NewGameStartsAfresh) {
  ToTheLevelSelect();
  SaveDemoRun(false);
  Open(Demo());
  // From the top the column reads New Game, Continue, highscore, so one step up from the
  // preselected Continue is New Game.
  Tap(eng::KeyCode::UpArrow);
  ASSERT_EQ(Selected(), "New Game Button");
  Tap(eng::KeyCode::Return);
  // SetUp left this false, so the value seen here is the button's choice.
  EXPECT_TRUE(MatchSaveLoadHandler::OverwriteCurrentSave);
  EXPECT_EQ(OpenFrame(), UIFrameManager::instance->perkSelectFrame.get());
}

TEST_F(LevelFrame, WithNoLevelChosenItLogsAndOffersNothingToPlay) {
  eng::ScopedLogCapture log;
  ToTheLevelSelect();
  Open(nullptr);
  ASSERT_EQ(OpenFrame(), helper->target.get());
  EXPECT_TRUE(log.Contains("no level chosen", eng::LogLevel::Error));
  // Unlike the rows of the table above, neither part may show: both lead on to a level, and there
  // is none.
  EXPECT_FALSE(helper->hasSaveParent->activeSelf());
  EXPECT_FALSE(helper->hasNoSaveParent->activeSelf());
  // With nothing to press, the key must pass without starting a transition.
  Tap(eng::KeyCode::Return);
  EXPECT_FALSE(stm->sceneTransitionIsRunning);
}

}  // namespace
}  // namespace vostamar

// The level select's stand-in frame through the real start-up: one button for each level of the
// catalogue whose scene is built, opened on arrival, walked with the menu keys, and starting the
// chosen level through its pre-level loadout frame.
#include "menus/level_select/level_select_button_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_start.h"
#include "core/levels/level_info.h"
#include "core/save_load/match_save_load_handler.h"
#include "core/scene_transition_manager.h"
#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "engine/services/scoped_save_folder.h"
#include "engine/ui/graphic.h"
#include "progression/level_interactor.h"
#include "ui/ui_frame.h"
#include "ui/ui_frame_manager.h"
#include "ui/voui_buttons.h"

namespace vostamar {
namespace {

constexpr float kStep = 1.0f / 30.0f;

class LevelSelectFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    content = &eng::Content::Install(engine, VOSTAMAR_SOURCE_DIR "/content");
    RegisterAllGameTypes(content->types());
    input = &eng::InputSystem::Install(engine, VOSTAMAR_SOURCE_DIR "/content/input");
  }
  void TearDown() override { engine.scenes().DestroyEverything(); }
  template <class F>
  bool RunUntil(F done, int limit) {
    for (int i = 0; i < limit && !done(); ++i) engine.RunFrame(kStep);
    return done();
  }
  void Tap(eng::KeyCode key) {
    input->scripted().TapKey(key);
    engine.RunFrame(kStep);
    engine.RunFrame(kStep);
  }
  static UIFrame* OpenFrame() {
    return UIFrameManager::instance ? UIFrameManager::instance->ActiveFrame() : nullptr;
  }

  void ToTheLevelSelect() {
    StartGame(engine);
    ASSERT_TRUE(RunUntil([] { return OpenFrame() != nullptr; }, 300));
    SceneTransitionManager* stm = SceneTransitionManager::instance.get();
    ASSERT_NE(stm, nullptr);
    stm->TransitionFromNullToLevelSelect();
    ASSERT_TRUE(RunUntil(
        [&] {
          UIFrame* open = OpenFrame();
          return !stm->sceneTransitionIsRunning && open &&
                 open->gameObject().name() == "Level Select Frame";
        },
        300));
    EXPECT_EQ(content->TakeErrorCount(), 0);
  }

  eng::ScopedSaveFolder save;
  eng::Engine engine;
  eng::Content* content = nullptr;
  eng::InputSystem* input = nullptr;
};

TEST_F(LevelSelectFrame, OneButtonPerBuiltLevelOpensOnArrivalAndStartsTheChosenLevel) {
  eng::ScopedLogCapture log;
  ToTheLevelSelect();
  auto lists = eng::FindObjectsOfType<LevelSelectButtonList>();
  SceneTransitionManager* stm = SceneTransitionManager::instance.get();
  ASSERT_EQ(lists.size(), 1u);
  LevelSelectButtonList& list = *lists[0];
  // The catalogue names ten campaign maps; only the first-run island and the demo levels have
  // their scenes, in catalogue order.
  std::vector<std::string> scenes, captions;
  for (const auto& info : list.Levels()) scenes.push_back(info->sceneName);
  for (int i = 0; i < static_cast<int>(list.Levels().size()); ++i)
    captions.push_back(list.Button(i)->originalString);
  EXPECT_EQ(scenes, (std::vector<std::string>{"Derorad(Adiruriv)", "DemoLevel", "DemoLevelTrials",
                                              "DemoLevelEndless"}));
  EXPECT_EQ(captions, (std::vector<std::string>{"Derorad (Adiruriv)", "Coast", "Coast Trials",
                                                "Endless Coast"}));
  EXPECT_FALSE(list.SceneIsBuilt("Nordfels")) << "in the build list, no scene file";
  EXPECT_FALSE(list.SceneIsBuilt("test_hero")) << "a scene file outside the build list";
  UIFrame* frame = OpenFrame();
  EXPECT_EQ(frame->CurrentSelection(), list.Button(0));
  // Up from the first wraps to the last; Escape leaves the frame open.
  Tap(eng::KeyCode::UpArrow);
  EXPECT_EQ(frame->CurrentSelection(), list.Button(3));
  Tap(eng::KeyCode::Escape);
  Tap(eng::KeyCode::DownArrow);
  Tap(eng::KeyCode::DownArrow);
  EXPECT_EQ(OpenFrame(), frame);
  ASSERT_EQ(frame->CurrentSelection(), list.Button(1));
  EXPECT_EQ(frame->CurrentSelection()->GetComponent<VOUITextButton>()->targetText->text,
            "> Coast <");
  Tap(eng::KeyCode::Return);
  ASSERT_TRUE(LevelInteractor::lastActiveLevelInfo);
  EXPECT_EQ(LevelInteractor::lastActiveLevelInfo->sceneName, "DemoLevel");
  // The pre-level loadout frame opens for it, Play selected; Play enters the level.
  ASSERT_EQ(OpenFrame(), UIFrameManager::instance->perkSelectFrame.get());
  EXPECT_FALSE(log.Contains("Scene transition to 'DemoLevel'."));
  Tap(eng::KeyCode::Return);
  EXPECT_TRUE(log.Contains("Scene transition to 'DemoLevel'."));
  ASSERT_TRUE(RunUntil([&] { return !stm->sceneTransitionIsRunning; }, 300));
  EXPECT_EQ(engine.scenes().GetActiveScene()->name(), "DemoLevel");
  EXPECT_EQ(stm->currentSceneState, SceneTransitionManager::SceneState::InGame);
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
}

// A level takes its own match save along: the first-run island, which keeps none, never holds
// (and at its end screen never writes over) the save of the level played before it; an
// unfinished save of the chosen level is continued.
TEST_F(LevelSelectFrame, TheChosenLevelsOwnMatchSaveIsCurrent) {
  ToTheLevelSelect();
  auto lists = eng::FindObjectsOfType<LevelSelectButtonList>();
  ASSERT_EQ(lists.size(), 1u);
  LevelSelectButtonList& list = *lists[0];
  ASSERT_EQ(list.Levels()[0]->sceneName, "Derorad(Adiruriv)");
  MatchSaveLoadHandler::currentMap = "DemoLevel";
  MatchSaveLoadHandler::currentSave = MatchSave();
  list.Play(0);
  EXPECT_EQ(MatchSaveLoadHandler::currentMap, "Derorad(Adiruriv)");
  EXPECT_EQ(MatchSaveLoadHandler::CurrentSave(), nullptr);
  EXPECT_TRUE(MatchSaveLoadHandler::SaveLoadForbidden());
  EXPECT_TRUE(MatchSaveLoadHandler::OverwriteCurrentSave);

  // Back in the level select, with an unfinished match save of the demo level on disk.
  SceneTransitionManager* stm = SceneTransitionManager::instance.get();
  ASSERT_TRUE(RunUntil([&] { return !stm->sceneTransitionIsRunning; }, 300));
  MatchSaveLoadHandler::currentMap = "DemoLevel";
  MatchSaveLoadHandler::currentSave = MatchSave();
  MatchSaveLoadHandler::SaveRun();
  MatchSaveLoadHandler::currentSave.reset();
  stm->TransitionToLevelSelect();
  ASSERT_TRUE(RunUntil([&] { return !stm->sceneTransitionIsRunning && OpenFrame(); }, 300));
  lists = eng::FindObjectsOfType<LevelSelectButtonList>();
  ASSERT_EQ(lists.size(), 1u);
  lists[0]->Play(1);
  EXPECT_EQ(MatchSaveLoadHandler::currentMap, "DemoLevel");
  EXPECT_NE(MatchSaveLoadHandler::CurrentSave(), nullptr);
  EXPECT_FALSE(MatchSaveLoadHandler::OverwriteCurrentSave) << "continued";
  MatchSaveLoadHandler::currentSave.reset();
  MatchSaveLoadHandler::OverwriteCurrentSave = false;
}

}  // namespace
}  // namespace vostamar

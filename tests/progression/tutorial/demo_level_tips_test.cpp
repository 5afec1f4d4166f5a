// The demo level's contextual tips as a new player meets them, through the whole start-up chain:
// the build-options tip in the corner on the first day, gone once its action is held; the zoom
// tip on the second day; and a second run on the same save folder (a new engine, as a new
// process would be) shows neither, because the profile written at dusk remembers them.
//
// Frames run 0.1 s of game time: two matches of two days each take a few hundred simulated
// seconds, a few seconds of wall-clock time in Release.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "core/day_night_cycle.h"
#include "core/game_start.h"
#include "core/levels/level_progress_manager.h"
#include "core/local_gamestate.h"
#include "core/save_load/match_save_load_handler.h"
#include "core/scene_transition_manager.h"
#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input.h"
#include "engine/navigation/navigation_world.h"
#include "engine/services/scoped_save_folder.h"
#include "engine/ui/graphic.h"
#include "progression/tutorial/after_tutorial_tip_manager.h"
#include "progression/tutorial/tip_manager.h"
#include "tests/economy/demo_level_build.h"
#include "ui/balancing/text_translator.h"
#include "waves/enemy_spawner.h"

namespace vostamar {
namespace {

constexpr float kFrame = 0.1f;

/// One run of the game on the save folder: started into the demo level.
struct GameRun {
  eng::Engine engine;
  eng::InputSystem* input = nullptr;
  std::set<std::string> headersSeen;

  GameRun() {
    MatchSaveLoadHandler::currentSave.reset();
    MatchSaveLoadHandler::currentMap.clear();
    MatchSaveLoadHandler::OverwriteCurrentSave = false;
    LocalGamestate::selectedGameMode = LocalGamestate::GameMode::Classic;
    LocalGamestate::gameModeSet = false;
    auto& content = eng::Content::Install(engine, VOSTAMAR_SOURCE_DIR "/content");
    RegisterAllGameTypes(content.types());
    input = &eng::InputSystem::Install(engine, VOSTAMAR_SOURCE_DIR "/content/input");
    StartGame(engine, "DemoLevel");
  }
  ~GameRun() {
    engine.scenes().DestroyEverything();
    MatchSaveLoadHandler::currentSave.reset();
    MatchSaveLoadHandler::currentMap.clear();
  }
  static std::string Header() {
    TipManager* tips = TipManager::instance.get();
    return tips && tips->headerText ? tips->headerText->text : std::string();
  }
  void Frame() {
    engine.RunFrame(kFrame);
    if (!Header().empty()) headersSeen.insert(Header());
  }
  template <class F>
  bool RunUntil(F done, float seconds) {
    for (float t = 0; t < seconds && !done(); t += kFrame) Frame();
    return done();
  }
  bool InMatch() {
    return RunUntil(
        [] {
          return LocalGamestate::InMatch() && SceneTransitionManager::instance &&
                 !SceneTransitionManager::instance->sceneTransitionIsRunning &&
                 AfterTutorialTipManager::instance;
        },
        60);
  }
  static bool DayOf(int wave) {
    const DayNightCycle* c = DayNightCycle::instance.get();
    return c && c->currentTimestate == DayNightCycle::Timestate::Day && EnemySpawner::instance &&
           EnemySpawner::instance->wavenumber == wave;
  }
  bool Shows(const char* headerKey, float seconds) {
    const std::string text = TextTranslator::Translate(headerKey);
    return RunUntil([&] { return Header() == text; }, seconds);
  }
  void HoldFor(const char* action, int frames) {
    input->scripted().HoldAction(action);
    for (int i = 0; i < frames; ++i) Frame();
    input->scripted().ReleaseAction(action);
    Frame();
  }
  /// Plays into the night after `wave`'s day and on to the next day; towers keep the castle.
  bool ToTheNextDay(int wave) {
    return RunUntil([&] { return DayOf(wave + 1) || !LocalGamestate::InMatch(); }, 300) &&
           LocalGamestate::InMatch();
  }
};

TEST(DemoLevelTips, TheFirstDaysTipsShowOnceAndStayDoneInTheProfile) {
  eng::ScopedSaveFolder save;
  {
    GameRun first;
    ASSERT_TRUE(first.InMatch());
    testing::BuildEverySlotOf("Tower");
    ASSERT_TRUE(first.Shows("NewTutorial/previewBuildOptionsA", 10)) << "on the first day";
    EXPECT_TRUE(TipManager::instance->background->activeSelf());
    first.HoldFor("Preview Build Options", 3);
    EXPECT_EQ(first.Header(), "") << "gone once done";
    EXPECT_TRUE(AfterTutorialTipManager::instance->IsStored("prev"));
    ASSERT_TRUE(first.ToTheNextDay(-1));
    ASSERT_TRUE(first.Shows("Controls/Zoom", 10)) << "on the second day";
    first.HoldFor("Zoom", 3);
    EXPECT_TRUE(AfterTutorialTipManager::instance->IsStored("zoom"));
    ASSERT_TRUE(first.RunUntil(
        [] { return DayNightCycle::instance &&
                    DayNightCycle::instance->currentTimestate == DayNightCycle::Timestate::Night; },
        120))
        << "the dusk writes the profile";
    first.Frame();
  }
  {
    GameRun second;
    ASSERT_TRUE(second.InMatch());
    LevelProgressManager* levels = LevelProgressManager::instance();
    ASSERT_NE(levels, nullptr);
    EXPECT_TRUE(AfterTutorialTipManager::instance->IsStored("prev"));
    EXPECT_TRUE(AfterTutorialTipManager::instance->IsStored("zoom"));
    testing::BuildEverySlotOf("Tower");
    ASSERT_TRUE(second.ToTheNextDay(-1));
    second.RunUntil([] { return false; }, 8);
    const std::string prev = TextTranslator::Translate("NewTutorial/previewBuildOptionsA");
    const std::string zoom = TextTranslator::Translate("Controls/Zoom");
    EXPECT_EQ(second.headersSeen.count(prev), 0u);
    EXPECT_EQ(second.headersSeen.count(zoom), 0u);
  }
}

}  // namespace
}  // namespace vostamar

// The minimal end panel: hidden until the match ends, then the panel of the result and the plain
// score; states before the end change nothing; a panel destroyed before the end is not called.
// And the test scene that hosts it beside the simpler end screen.
#include "menus/end_of_match/end_of_match_ui.h"

#include <gtest/gtest.h>

#include "core/game_start.h"
#include "core/local_gamestate.h"
#include "core/perk_system/perk_manager.h"
#include "core/score_manager.h"
#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input.h"
#include "engine/services/scoped_save_folder.h"
#include "engine/ui/graphic.h"
#include "menus/end_of_match/after_match_ui_manager.h"

namespace vostamar {
namespace {

// Drives the end panel through changes of the match state and checks which of its objects are
// active. Panel puts the match state and the score on one object and the panel on another, with
// both result screens and the score text as its children. One test plays it to each result, one
// destroys it before the end, and the last loads a whole scene with both end screens. Panel steps
// one frame before a test changes the state, and the results are read right after SetState.
struct Panel {
  eng::EngineHarness h;
  LocalGamestate* match = nullptr;
  ScoreManager* scores = nullptr;
  EndOfMatchUI* ui = nullptr;
  eng::GameObject *victory = nullptr, *defeat = nullptr;
  eng::Text* score = nullptr;
  Panel() {
    eng::GameObject* managers = h.scene().CreateGameObject("Match");
    // Inactive while it is put together, so autoStartMatch is already false when the components
    // wake; the tests move the match on themselves.
    managers->SetActive(false);
    match = managers->AddComponent<LocalGamestate>();
    match->autoStartMatch = false;
    scores = managers->AddComponent<ScoreManager>();
    managers->SetActive(true);
    eng::GameObject* root = h.scene().CreateGameObject("End");
    ui = root->AddComponent<EndOfMatchUI>();
    victory = h.scene().CreateGameObject("Victory", &root->transform());
    defeat = h.scene().CreateGameObject("Defeat", &root->transform());
    score = h.scene().CreateGameObject("Score", &root->transform())->AddComponent<eng::Text>();
    ui->victoryScreen = victory;
    ui->defeatScreen = defeat;
    ui->scorePanel = score;
    // The references must be set before this first frame. After it the tests expect both screens
    // and the score text to be hidden, though nothing here switches them off.
    h.Step();
  }
};

TEST(EndOfMatchUI, ShowsTheResultAndThePlainScoreWhenTheMatchEnds) {
  // Each result gets a fresh Panel, so the second pass cannot inherit a screen opened by the
  // first.
  for (const auto state : {LocalGamestate::State::AfterMatchVictory, LocalGamestate::State::AfterMatchDefeat}) {
    Panel p;
    EXPECT_FALSE(p.victory->activeSelf());
    EXPECT_FALSE(p.defeat->activeSelf());
    EXPECT_FALSE(p.score->gameObject().activeSelf());
    p.match->SetState(LocalGamestate::State::InMatch, false, true);
    EXPECT_FALSE(p.score->gameObject().activeSelf());  // not an end state
    // Set before the end state: the text is compared with no frame in between, so the score must
    // be there when the panel reacts.
    p.scores->currentScore = 1234;
    p.match->SetState(state, false, true);
    const bool won = state == LocalGamestate::State::AfterMatchVictory;
    EXPECT_EQ(p.victory->activeSelf(), won);
    EXPECT_EQ(p.defeat->activeSelf(), !won);
    EXPECT_TRUE(p.score->gameObject().activeSelf());
    EXPECT_EQ(p.score->text, "score: 1234");
  }
}

TEST(EndOfMatchUI, APanelDestroyedBeforeTheEndIsNotCalled) {
  Panel p;
  p.match->SetState(LocalGamestate::State::InMatch, false, true);
  // The frame after Destroy lets the removal take effect before the match ends.
  eng::Destroy(&p.ui->gameObject());
  p.h.Step();
  p.match->SetState(LocalGamestate::State::AfterMatchDefeat, false, true);  // no dangling call
  EXPECT_EQ(p.match->CurrentState(), LocalGamestate::State::AfterMatchDefeat);
}

TEST(EndScreensTestScene, TheSimpleEndScreenStepsOnInteractAndTheEndPanelFollowsTheMatch) {
  // Declared first so that it outlives the harness, as locals are destroyed in reverse order.
  eng::ScopedSaveFolder folder;
  // A frame is 0.05 s here, so StepSeconds(1) runs about 20 of them.
  eng::EngineHarness h(0.05f);
  eng::Content& content = eng::Content::Install(h.engine(), VOSTAMAR_SOURCE_DIR "/content");
  RegisterAllGameTypes(content.types());
  eng::InputSystem& input = eng::InputSystem::Install(h.engine(), VOSTAMAR_SOURCE_DIR "/content/input");
  // The managers' scene holds the perk manager in the game.
  h.scene().CreateGameObject("Perks")->AddComponent<PerkManager>();
  ASSERT_NE(h.engine().scenes().LoadScene("EndScreensTest", eng::LoadSceneMode::Additive), nullptr);
  h.StepSeconds(1);
  EXPECT_EQ(content.TakeErrorCount(), 0);
  auto screens = eng::FindObjectsOfType<AfterMatchUIManager>(true);
  ASSERT_EQ(screens.size(), 1u);
  AfterMatchUIManager* screen = screens.front();
  EXPECT_TRUE(screen->scoreScreenUI->activeSelf());
  input.scripted().HoldAction("Interact");  // the score panel takes it after its quarter second
  h.Step();
  // Released after one frame, so the score panel gets a single press.
  input.scripted().ReleaseAction("Interact");
  h.StepSeconds(1);
  EXPECT_FALSE(screen->scoreScreenUI->activeSelf());
  EXPECT_TRUE(screen->levelingProgressUI->activeSelf());

  auto panels = eng::FindObjectsOfType<EndOfMatchUI>(true);
  ASSERT_EQ(panels.size(), 1u);
  ASSERT_NE(LocalGamestate::instance, nullptr);
  LocalGamestate::instance->SetState(LocalGamestate::State::InMatch, false, true);
  LocalGamestate::instance->SetState(LocalGamestate::State::AfterMatchVictory, false, true);
  EXPECT_TRUE(panels.front()->victoryScreen->activeSelf());
  EXPECT_EQ(panels.front()->scorePanel->text, "score: 0");
  // Done by hand while the save folder and the harness still exist.
  h.engine().scenes().DestroyEverything();
}

}  // namespace
}  // namespace vostamar

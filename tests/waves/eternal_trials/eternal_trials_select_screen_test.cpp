/*
 * Drives the trials' select screen, stage counter and highscore preview in a small UI world and
 * checks what the player would see. The fixture wires two frames and two button groups by hand and
 * refreshes the screen on activation of the select frame, so opening or returning to that frame
 * puts the run's state on the buttons. The run is shared static state of EternalTrialsRunManager,
 * backed by a run file. Tests therefore set it up before opening the frame, and use
 * ResetForTesting to drop the copy in memory and read the file back.
 */
#include "waves/eternal_trials/eternal_trials_select_screen.h"

#include <gtest/gtest.h>

#include "core/levels/level_progress_manager.h"
#include "core/local_gamestate.h"
#include "core/save_load/match_save_load_handler.h"
#include "engine/core/log.h"
#include "tests/waves/eternal_trials/trials_screens_world.h"
#include "ui/balancing/text_translator.h"
#include "waves/eternal_trials/map_choice.h"

namespace vostamar {
namespace {

class SelectScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w = std::make_unique<testing::TrialsScreensWorld>();
    // Lives until the end of SetUp, so the frames, the screen and its buttons are all created and
    // wired inside one batch.
    eng::ActivationBatch batch(w->world->harness.engine());
    selectFrame = w->MakeFrame("Select");
    choiceFrame = w->MakeFrame("Choice");
    eng::GameObject& root = selectFrame->gameObject();
    screen = root.AddComponent<EternalTrialsSelectScreen>();
    screen->targetFrame = selectFrame;
    screen->loadoutSelectionFrame = choiceFrame;
    runGroup = eng::CreateGameObject("Run", &root.transform());
    noRunGroup = eng::CreateGameObject("No Run", &root.transform());
    screen->runExistantButtons = runGroup;
    screen->noRunSavedButtons = noRunGroup;
    continueButton = testing::TrialsScreensWorld::MakeButton(*runGroup, "Continue");
    newRunButton = testing::TrialsScreensWorld::MakeButton(*runGroup, "New Run");
    playButton = testing::TrialsScreensWorld::MakeButton(*noRunGroup, "Play");
    highscoreButton = testing::TrialsScreensWorld::MakeButton(root, "Highscores");
    screen->runExistantFirstSelected = continueButton;
    screen->noRunSavedFirstSelected = playButton;
    screen->highscoreButton = highscoreButton;
    screen->noSaveButton = playButton;
    screen->saveUpperButton = continueButton;
    screen->saveLowerButton = newRunButton;
    // Closing the choice frame also activates the select frame again, so this one listener covers
    // both the first opening and the way back.
    selectFrame->onActivate.AddListener(screen, [this] { screen->Refresh(); });
  }
  void TearDown() override { w.reset(); }

  void OpenSelect() { w->frames->ChangeActiveFrame(selectFrame); }
  /// Confirms the first offer of the current run as the choice screen does.
  static void ConfirmFirstOffer() {
    // Index 0 is taken unchecked, so the current run must have at least one offer.
    EternalTrialsRunManager::ConfirmChoice(EternalTrialsRunManager::GetMapChoices()[0]);
  }
  /// A run two stages in, written to the run file.
  static void MakeOngoingRun(int stage) {
    // A reference to the manager's own run: the edits change the live run at once, and SaveRun
    // then writes the same values to the file.
    EternalTrialsRun& run = EternalTrialsRunManager::CurrentRun();
    run.stage = stage;
    run.score = 1234;
    EternalTrialsRunManager::SaveRun(run);
  }

  std::unique_ptr<testing::TrialsScreensWorld> w;
  UIFrame *selectFrame = nullptr, *choiceFrame = nullptr;
  EternalTrialsSelectScreen* screen = nullptr;
  eng::GameObject *runGroup = nullptr, *noRunGroup = nullptr;
  VOUITextButton *continueButton = nullptr, *newRunButton = nullptr, *playButton = nullptr,
                 *highscoreButton = nullptr;
};

TEST_F(SelectScreenTest, TheButtonsAndTheLeaderboardLinksFollowTheRun) {
  struct Case {
    int stage;
    bool ongoing;
  };
  for (const Case c : {Case{0, false}, Case{2, true}}) {
    EternalTrialsRunManager::ResetForTesting();
    // Stage 0 stands for having no run: nothing is written, and the reset above leaves the manager
    // with a fresh one.
    if (c.stage > 0) MakeOngoingRun(c.stage);
    OpenSelect();
    EXPECT_EQ(runGroup->activeSelf(), c.ongoing) << c.stage;
    EXPECT_EQ(noRunGroup->activeSelf(), !c.ongoing);
    EXPECT_EQ(selectFrame->CurrentSelection(),
              c.ongoing ? static_cast<VostamarUIElement*>(continueButton) : playButton);
    // Up from the highscores leads to the lowest button of the visible group and down wraps round
    // to its top one. With a run these are New Run and Continue; without one, Play is both.
    EXPECT_EQ(highscoreButton->topNav.get(),
              c.ongoing ? static_cast<VostamarUIElement*>(newRunButton) : playButton);
    EXPECT_EQ(highscoreButton->botNav.get(),
              c.ongoing ? static_cast<VostamarUIElement*>(continueButton) : playButton);
    // The save path is the trials' own in both cases, so it does not depend on a run being there.
    EXPECT_EQ(MatchSaveLoadHandler::SavePath(), "ET_CurrentLevel.json");
    // Closing the frame lets the next case open it afresh, which runs the refresh again for the
    // new state.
    w->frames->CloseAllFrames();
  }
}

TEST_F(SelectScreenTest, ANewRunGivesWayToTheOldOneUntilAnOfferIsConfirmed) {
  MakeOngoingRun(2);
  OpenSelect();
  // NewRun swaps in a fresh run at stage 0 but keeps the old one as the last discarded run, so
  // leaving the choice frame can still restore stage 2.
  screen->NewRun();
  EXPECT_EQ(w->frames->ActiveFrame(), choiceFrame);
  EXPECT_EQ(LocalGamestate::SelectedGameMode(), LocalGamestate::GameMode::EternalTrial);
  EXPECT_EQ(EternalTrialsRunManager::CurrentRun().stage, 0);
  // Back to the select before choosing: the old run is the run again.
  w->frames->CloseActiveFrame();
  EXPECT_EQ(w->frames->ActiveFrame(), selectFrame);
  EXPECT_EQ(EternalTrialsRunManager::CurrentRun().stage, 2);
  EXPECT_TRUE(runGroup->activeSelf());

  // A new run that is confirmed and then lost: the old one stays forgotten.
  screen->NewRun();
  ConfirmFirstOffer();
  // Confirming is the point of no return: the discarded run is cleared here, so the refresh after
  // the defeat has nothing to restore.
  EXPECT_FALSE(EternalTrialsRunManager::LastDiscardedRun().has_value());
  EternalTrialsRunManager::OnDefeat(500);
  w->frames->CloseAllFrames();
  OpenSelect();
  EXPECT_FALSE(EternalTrialsRunManager::HasOngoingRun());
  EXPECT_EQ(EternalTrialsRunManager::CurrentRun().stage, 0);
  // A fresh run counts as complete, which goes with HasOngoingRun being false and the Play group
  // being shown.
  EXPECT_TRUE(EternalTrialsRunManager::CurrentRun().runComplete);
  EXPECT_TRUE(noRunGroup->activeSelf());
}

TEST_F(SelectScreenTest, ContinueOpensTheOffersOrSendsAnUnloadableMapBackToThem) {
  MakeOngoingRun(1);
  OpenSelect();
  // With inGame still false there is no map to load, so continuing means choosing one.
  screen->ContinueRun();
  EXPECT_EQ(w->frames->ActiveFrame(), choiceFrame) << "no map chosen yet: the offers";
  w->frames->CloseActiveFrame();

  // A map was chosen but this build has no file for it: back to the offers, once.
  EternalTrialsRun& run = EternalTrialsRunManager::CurrentRun();
  run.inGame = true;
  run.currentMap = "Frostsee";
  EternalTrialsRunManager::SaveRun(run);
  {
    // The capture has to exist before ContinueRun, because the warning is logged during that call.
    eng::ScopedLogCapture log;
    screen->ContinueRun();
    EXPECT_TRUE(log.Contains("cannot be loaded; the run goes back to the offers",
                             eng::LogLevel::Warning));
  }
  EXPECT_EQ(w->frames->ActiveFrame(), choiceFrame);
  EXPECT_FALSE(EternalTrialsRunManager::CurrentRun().inGame);
  // Forgets the run in memory, so the next CurrentRun comes from the file. It shows that falling
  // back to the offers was saved, and that stage 1 was kept.
  EternalTrialsRunManager::ResetForTesting();
  EXPECT_FALSE(EternalTrialsRunManager::CurrentRun().inGame) << "the file says so too";
  EXPECT_EQ(EternalTrialsRunManager::CurrentRun().stage, 1);
}

TEST_F(SelectScreenTest, TheStageCounterShowsTheStagePlayedInTheTrialsOnly) {
  eng::GameObject* hud = w->Scene().CreateGameObject("Counter");
  // Kept inactive while the fields are filled, so the counter first wakes with its plate and text
  // in place and with the run and mode already set.
  hud->SetActive(false);
  auto* counter = hud->AddComponent<EternalTrialsStageCountDisplay>();
  counter->toggleObj = eng::CreateGameObject("Plate", &hud->transform());
  counter->targetDisplay = testing::TrialsScreensWorld::MakeText(*hud, "Number");
  MakeOngoingRun(2);
  LocalGamestate::SetSelectedGameMode(LocalGamestate::GameMode::EternalTrial);
  hud->SetActive(true);
  EXPECT_TRUE(counter->toggleObj->activeSelf());
  // Stages count from 0 in the run and from 1 on screen, so stage 2 reads as 3.
  EXPECT_EQ(counter->targetDisplay->text, "3");
  // The frame manager refreshes it at a change of scene: Classic hides it.
  LocalGamestate::SetSelectedGameMode(LocalGamestate::GameMode::Classic);
  // The frame manager reaches the counter through this field, so it is set before the update call.
  w->frames->eternalTrialsStageDisplay = hud;
  w->frames->UpdateUIBasedOnCurrentScene();
  EXPECT_FALSE(counter->toggleObj->activeSelf());
}

TEST_F(SelectScreenTest, ThePreviewShowsTheBestAndThePlaceOnTheTrialsBoardOnly) {
  eng::GameObject* go = w->Scene().CreateGameObject("Preview");
  // Inactive until both texts are assigned, since activation writes to them and starts the
  // download.
  go->SetActive(false);
  auto* preview = go->AddComponent<EternalTrialsHighscorePreview>();
  preview->highscore = testing::TrialsScreensWorld::MakeText(*go, "Best");
  preview->friendsRank = testing::TrialsScreensWorld::MakeText(*go, "Rank");
  const std::string cue = "<style=Body Light>";
  const std::string best = TextTranslator::Translate("Menu/Highscore") + ": " + cue;
  const std::string rank = TextTranslator::Translate("Menu/Friends Rank") + ": " + cue;
  // Completes the newest score request with four entries scored 9000 down to 8997 and ranked 1 to
  // 4. The player sits at the given place: answer(2) sends a, me, a, a.
  auto answer = [&](int place) {
    std::vector<eng::LeaderboardScore> scores;
    for (int i = 0; i < 4; ++i) scores.push_back({i + 1 == place ? "me" : "a", 9000 - i, i + 1});
    w->games->scoreLoads.back().done(scores);
  };

  go->SetActive(true);
  EXPECT_TRUE(HighscoreTable::ETERNAL_TRIALS);
  // No highscore is stored yet and the download is still open, so both texts show a dash.
  EXPECT_EQ(preview->highscore->text, best + "-");
  EXPECT_EQ(preview->friendsRank->text, rank + "-");
  // Activation must send exactly one request; stopping here also keeps the back() calls below off
  // an empty list.
  ASSERT_EQ(w->games->scoreLoads.size(), 1u);
  EXPECT_EQ(w->games->scoreLoads.back().board, HighscoreTable::kEternalTrialsBoard);
  answer(1);
  EXPECT_EQ(preview->friendsRank->text, rank + "#1");
  go->SetActive(false);

  // Another board's friends' download reaches the preview too: its place is not the trials'.
  w->world->levels->SetEternalTrialsHighscore(18000);
  go->SetActive(true);
  EXPECT_EQ(preview->highscore->text, best + "18000");
  // This request is now the newest, so answer(2) replies to the Nordfels board. The player is
  // second there, yet the rank must stay a dash and not become #2.
  MobileSocialServices::DownloadFriendsHighScores("Nordfels");
  answer(2);
  EXPECT_EQ(preview->friendsRank->text, rank + "-");
}

}  // namespace
}  // namespace vostamar

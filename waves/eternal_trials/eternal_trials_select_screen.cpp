/*
 * Drives the frame where an Eternal Trials run is resumed or begun, the best-score preview and the
 * in-match stage counter. The screen holds no run state of its own: every press reads or changes
 * the single static run kept by EternalTrialsRunManager, then either has that manager load a map
 * or opens the choice frame. The preview fills its texts as soon as it is enabled and writes the
 * friends' rank again when the download callback fires.
 */
#include "waves/eternal_trials/eternal_trials_select_screen.h"

#include "core/levels/level_progress_manager.h"
#include "core/local_gamestate.h"
#include "core/save_load/match_save_load_handler.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/graphic.h"
#include "engine/ui/optional_refs.h"
#include "platform/mobile_services/mobile_social_services.h"
#include "progression/highscores/highscore_table.h"
#include "ui/balancing/text_translator.h"
#include "ui/ui_frame.h"
#include "ui/ui_frame_manager.h"
#include "waves/eternal_trials/eternal_trials_run_manager.h"

namespace vostamar {

namespace {

using eng::ShowIfSet;
using eng::SetTextIfSet;
// Sets the links of `e` only; the neighbours' links back to it are left as they are. An empty `e`
// is skipped.
void SetUpDown(const eng::Ref<VostamarUIElement>& e, const eng::Ref<VostamarUIElement>& up,
               const eng::Ref<VostamarUIElement>& down) {
  if (VostamarUIElement* w = e.get()) {
    w->topNav = up;
    w->botNav = down;
  }
}
}  // namespace

// ---- EternalTrialsSelectScreen ---------------------------------------------------------------

void EternalTrialsSelectScreen::Describe(eng::Fields<EternalTrialsSelectScreen>& f) {
  using S = EternalTrialsSelectScreen;
  f.Field("targetFrame", &S::targetFrame);
  f.Field("loadoutSelectionFrame", &S::loadoutSelectionFrame);
  f.Field("runExistantButtons", &S::runExistantButtons);
  f.Field("noRunSavedButtons", &S::noRunSavedButtons);
  f.Field("runExistantFirstSelected", &S::runExistantFirstSelected);
  f.Field("noRunSavedFirstSelected", &S::noRunSavedFirstSelected);
  f.Field("highscoreButton", &S::highscoreButton);
  f.Field("noSaveButton", &S::noSaveButton);
  f.Field("saveUpperButton", &S::saveUpperButton);
  f.Field("saveLowerButton", &S::saveLowerButton);
  f.Method("Refresh", &S::Refresh);
  f.Method("ContinueRun", &S::ContinueRun);
  f.Method("NewRun", &S::NewRun);
}

void EternalTrialsSelectScreen::Refresh() {
  // Must come before `ongoing` is read below, so that a run brought back here already counts as
  // ongoing for the buttons and the navigation.
  if (!EternalTrialsRunManager::HasOngoingRun())
    EternalTrialsRunManager::TurnLastDiscardedRunIntoCurrentRun();
  MatchSaveLoadHandler::TryLoadRun(kRunMatchSave);
  const bool ongoing = EternalTrialsRunManager::HasOngoingRun();
  ShowIfSet(runExistantButtons, ongoing);
  ShowIfSet(noRunSavedButtons, !ongoing);
  // The first selection follows the visible button group, since focus would otherwise start on a
  // hidden button.
  if (UIFrame* frame = targetFrame.get())
    frame->firstSelected = ongoing ? runExistantFirstSelected : noRunSavedFirstSelected;
  // With a run there are two buttons, and the links go round: up from the highscore button reaches
  // the lower one, down reaches the upper one. Without a run both directions lead to the single
  // button.
  if (ongoing)
    SetUpDown(highscoreButton, saveLowerButton, saveUpperButton);
  else
    SetUpDown(highscoreButton, noSaveButton, noSaveButton);
}

void EternalTrialsSelectScreen::OpenChoice() {
  UIFrameManager* frames = UIFrameManager::instance.get();
  if (!frames || !loadoutSelectionFrame) {
    eng::Log::Error("Eternal Trials select: no choice frame to open.", this);
    return;
  }
  frames->ChangeActiveFrame(loadoutSelectionFrame.get());
}

void EternalTrialsSelectScreen::ContinueRun() {
  // Set before anything is loaded, because the stage counter reads the mode when it is enabled in
  // the match.
  LocalGamestate::SetSelectedGameMode(LocalGamestate::GameMode::EternalTrial);
  // A reference to the manager's own run, so clearing `inGame` below changes the run itself and
  // not a copy.
  EternalTrialsRun& run = EternalTrialsRunManager::CurrentRun();
  if (run.inGame) {
    if (EternalTrialsRunManager::LoadNextMap()) return;
    // The chosen map is not in this build: pressing Continue again would only fail again.
    eng::Log::Warning("Eternal Trials: the run's map '" + run.currentMap +
                          "' cannot be loaded; the run goes back to the offers.",
                      this);
    // Cleared and saved so that the next Continue goes straight to the offers. Stage, score and
    // perks stay as they were.
    run.inGame = false;
    EternalTrialsRunManager::SaveRun(run);
  }
  OpenChoice();
}

void EternalTrialsSelectScreen::NewRun() {
  LocalGamestate::SetSelectedGameMode(LocalGamestate::GameMode::EternalTrial);
  // The order matters: the ongoing run has to be remembered while it is still the current one,
  // before the fresh run takes its place.
  EternalTrialsRunManager::DiscardActiveRun();
  EternalTrialsRunManager::CreateFreshRun();
  OpenChoice();
}

// ---- EternalTrialsHighscorePreview -------------------------------------------------------------

void EternalTrialsHighscorePreview::Describe(eng::Fields<EternalTrialsHighscorePreview>& f) {
  f.Field("highscore", &EternalTrialsHighscorePreview::highscore);
  f.Field("friendsRank", &EternalTrialsHighscorePreview::friendsRank);
  f.Field("lightTextCue", &EternalTrialsHighscorePreview::lightTextCue);
}

void EternalTrialsHighscorePreview::OnEnable() {
  HighscoreTable::ETERNAL_TRIALS = true;
  LevelProgressManager* levels = LevelProgressManager::instance();
  const int best = levels ? levels->EternalTrialsHighscore() : 0;
  SetTextIfSet(highscore, TextTranslator::Translate("Menu/Highscore") + ": " + lightTextCue +
                       HighscorePreviewUI::BestText(best));
  SetTextIfSet(friendsRank, TextTranslator::Translate("Menu/Friends Rank") + ": " + lightTextCue + "-");
  // OnEnable runs again whenever the component is re-enabled; the flag keeps it to one connection,
  // so one download does not refresh the text several times.
  if (!subscribedToSteamManager) {
    refresh_ =
        MobileSocialServices::ConnectLeaderboardDownloadCallback(this, [this] { RefreshUI(); });
    subscribedToSteamManager = true;
  }
  // Asked for last, after the "-" is written and the callback connected, so that even an immediate
  // answer is shown and not overwritten.
  MobileSocialServices::DownloadFriendsHighScores(HighscoreTable::kEternalTrialsBoard);
}

void EternalTrialsHighscorePreview::RefreshUI() {
  // The callback brings no arguments, so the rank is looked up by board here.
  const int rank = MobileSocialServices::GetLastFriendRankOn(HighscoreTable::kEternalTrialsBoard);
  SetTextIfSet(friendsRank, TextTranslator::Translate("Menu/Friends Rank") + ": " + lightTextCue +
                         HighscorePreviewUI::RankText(rank));
}

// ---- EternalTrialsStageCountDisplay ------------------------------------------------------------

void EternalTrialsStageCountDisplay::Describe(eng::Fields<EternalTrialsStageCountDisplay>& f) {
  f.Field("toggleObj", &EternalTrialsStageCountDisplay::toggleObj);
  f.Field("targetDisplay", &EternalTrialsStageCountDisplay::targetDisplay);
  f.Method("Refresh", &EternalTrialsStageCountDisplay::Refresh);
}

void EternalTrialsStageCountDisplay::Refresh() {
  const bool trials =
      LocalGamestate::SelectedGameMode() == LocalGamestate::GameMode::EternalTrial;
  ShowIfSet(toggleObj, trials);
  // `stage` counts stages won, so the one being played is one higher: a fresh run with 0 wins
  // shows "1". In other modes the run is not touched, which also spares loading the run file.
  if (trials)
    SetTextIfSet(targetDisplay, std::to_string(EternalTrialsRunManager::CurrentRun().stage + 1));
}

}  // namespace vostamar

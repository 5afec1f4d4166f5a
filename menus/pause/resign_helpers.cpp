/*
 * Carries out the ways of leaving a match from menu buttons and handles the cancel key. Resigning
 * goes through ResignMatch, which puts the match into its defeat state, while leaving goes through
 * ToLevelSelect and sets no match state. The Try methods may open a question first, and the Apply
 * methods are what its confirm runs. The managers are looked up at each call, and an absent one
 * turns its step into nothing.
 */
#include "menus/pause/resign_helpers.h"

#include "core/local_gamestate.h"
#include "core/scene_transition_manager.h"
#include "economy/choice_manager.h"
#include "engine/content/fields.h"
#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "ui/ui_frame_manager.h"
#include "waves/eternal_trials/eternal_trials_run_manager.h"

namespace vostamar {

namespace {
void ResignMatch(bool immediate) {
  // Frames are closed before the state changes, so a frame opened in response to the defeat is not
  // closed again here.
  if (UIFrameManager* frames = UIFrameManager::instance.get()) frames->CloseAllFrames();
  if (LocalGamestate* match = LocalGamestate::instance.get())
    match->SetState(LocalGamestate::State::AfterMatchDefeat, false, immediate);
}

void ToLevelSelect() {
  if (SceneTransitionManager* scenes = SceneTransitionManager::instance.get())
    scenes->TransitionFromLevelToLevelSelect();
}

// An unset pop-up does nothing, so a question that was not assigned leaves the match running
// rather than resigning it.
void Open(UIFrame* popUp) {
  UIFrameManager* frames = UIFrameManager::instance.get();
  if (frames && popUp) frames->ChangeActiveFrame(popUp);
}

bool Trials() {
  return LocalGamestate::SelectedGameMode() == LocalGamestate::GameMode::EternalTrial;
}
}  // namespace

void InGameResignUIHelper::Describe(eng::Fields<InGameResignUIHelper>& f) {
  f.Method("Resign", &InGameResignUIHelper::Resign);
}

void InMatchResignHelper::Describe(eng::Fields<InMatchResignHelper>& f) {
  f.Field("classicRetryPopUp", &InMatchResignHelper::classicRetryPopUp);
  f.Field("etResignPopUp", &InMatchResignHelper::etResignPopUp);
  f.Field("etBackToMapPopUp", &InMatchResignHelper::etBackToMapPopUp);
  f.Method("TryResign", &InMatchResignHelper::TryResign);
  f.Method("ApplyResign", &InMatchResignHelper::ApplyResign);
  f.Method("TryBackToMap", &InMatchResignHelper::TryBackToMap);
  f.Method("AppliedBackToMap", &InMatchResignHelper::AppliedBackToMap);
}

void PauseBackToMenuHelper::Describe(eng::Fields<PauseBackToMenuHelper>& f) {
  f.Method("BackToMenu", &PauseBackToMenuHelper::BackToMenu);
}

void OverworldPauseFrame::Describe(eng::Fields<OverworldPauseFrame>& f) {
  // Takes in the bindings of UIFrame itself, to which this class adds its one field.
  f.Base<UIFrame>();
  f.Field("ReturntoLevelSelectButton", &OverworldPauseFrame::ReturntoLevelSelectButton);
}

void InGameResignUIHelper::Resign() {
  eng::Log::Info("Resign");
  ResignMatch(true);
}

void InMatchResignHelper::TryResign() {
  Open(Trials() ? etResignPopUp.get() : classicRetryPopUp.get());
}

void InMatchResignHelper::ApplyResign() { ResignMatch(false); }

void InMatchResignHelper::TryBackToMap() {
  // The run is consulted only in trials mode. By day in a trial, and in the other modes, the
  // player leaves without a question.
  if (Trials() && EternalTrialsRunManager::CurrentRun().inNight) {
    Open(etBackToMapPopUp.get());
    return;
  }
  ToLevelSelect();
}

// Goes straight to the transition; calling TryBackToMap here would open the same question again
// during the night.
void InMatchResignHelper::AppliedBackToMap() { ToLevelSelect(); }

void PauseBackToMenuHelper::BackToMenu() { ToLevelSelect(); }

void CancelOrOpenPauseMenu::Update() {
  // Reacts to the press and not to holding, so one press cancels at most one choice.
  if (!eng::Input::player().GetButtonDown(kAction)) return;
  ChoiceManager* choices = ChoiceManager::instance.get();
  if (choices && choices->ChoiceRunning()) choices->CancelChoice();
}

}  // namespace vostamar

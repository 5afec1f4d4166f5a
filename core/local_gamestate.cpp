/*
 * Runs one match from its start to the hand-over to the end screen. Start folds the previous run
 * into the best result, opens the match if so configured and listens to the vital objects, whose
 * fall leads to SetState. SetState raises the change event, updates the level record and, for an
 * end state, starts the coroutine that reads the scores and calls the transition manager. The
 * selected mode is static and outlives the level, while the match state belongs to the instance.
 */
#include "core/local_gamestate.h"

#include <string>

#include "combat/hp.h"
#include "core/day_night_cycle.h"
#include "core/levels/level_data.h"
#include "core/levels/level_progress_manager.h"
#include "core/save_load/match_save_load_handler.h"
#include "core/scene_transition_manager.h"
#include "core/score_manager.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "presentation/audio/music_manager.h"
#include "waves/eternal_trials/eternal_trials_run_manager.h"

namespace vostamar {

LocalGamestate::GameMode LocalGamestate::selectedGameMode = LocalGamestate::GameMode::Classic;
bool LocalGamestate::gameModeSet = false;
eng::Ref<LocalGamestate> LocalGamestate::instance;
std::function<void()> LocalGamestate::InstanceCreated;

namespace {
bool IsEndState(LocalGamestate::State s) {
  return s == LocalGamestate::State::AfterMatchVictory ||
         s == LocalGamestate::State::AfterMatchDefeat;
}
}  // namespace

void LocalGamestate::Describe(eng::Fields<LocalGamestate>& f) {
  f.Field("autoStartMatch", &LocalGamestate::autoStartMatch);
  f.Field("objectsThatTriggerLoseWhenDestroyed",
          &LocalGamestate::objectsThatTriggerLoseWhenDestroyed);
  f.Field("OnGameStateChange", &LocalGamestate::OnGameStateChange);
  f.Method("OnVitalObjectKill", &LocalGamestate::OnVitalObjectKill);
  f.Method("SetPlayerFreezeState", &LocalGamestate::SetPlayerFreezeState);
}

void LocalGamestate::Awake() {
  // The newest manager wins: an older live one is destroyed, and the static reference moves here
  // before the callback runs, so a listener of InstanceCreated already finds this object.
  if (instance && instance != this && instance->alive()) {
    eng::Log::Warning(
        "Multiple LocalGamestate Objects detected. Please make sure there is only on "
        "LocalGamestate in the scene. Old instance got destroyed.",
        this);
    eng::Destroy(&instance->gameObject());
  }
  instance = this;
  if (InstanceCreated) InstanceCreated();
}

void LocalGamestate::Start() {
  // Comes before SetState, because entering InMatch writes false into the record's beaten flag and
  // the previous run's value would be gone before the fold.
  FoldPreviousRunIntoBest();
  if (autoStartMatch) SetState(State::InMatch);
  for (auto& vital : objectsThatTriggerLoseWhenDestroyed) {
    // Entries that resolve to no Hp are skipped and cannot cause a defeat.
    if (Hp* hp = vital.get()) {
      vitalConnections_.push_back(
          hp->OnKillOrKnockout.Connect(this, [this] { OnVitalObjectKill(); }));
    }
  }
}

void LocalGamestate::SetState(State nextState, bool forceTransition, bool immediate) {
  // Holds even with forceTransition: if victory and defeat come in the same frame, the first one
  // set stands, and the end-of-match coroutine starts only once.
  if (IsEndState(currentState)) return;
  // forceTransition lets the present state be entered again, which raises the event and rewrites
  // the level record a second time.
  if (nextState == currentState && !forceTransition) return;

  // Written before the event, so listeners that read CurrentState see the new value; the level
  // record is updated only after they have run.
  currentState = nextState;
  if (nextState == State::AfterMatchVictory) eng::Log::Info("The match is won.", this);
  if (nextState == State::AfterMatchDefeat) eng::Log::Info("The match is lost.", this);
  OnGameStateChange.Invoke();
  UpdateLevelRecordFor(nextState);
  if (nextState == State::AfterMatchDefeat) SilenceMusicForDefeat();
  if (IsEndState(nextState)) StartCoroutine(WaitThenTriggerEndOfMatchScreen(immediate));
}

void LocalGamestate::OnVitalObjectKill() {
  if (currentState == State::InMatch) SetState(State::AfterMatchDefeat);
}

eng::Coroutine LocalGamestate::WaitThenTriggerEndOfMatchScreen(bool immediate) {
  const bool victory = currentState == State::AfterMatchVictory;
  // An Eternal Trials stage's score is fixed when the match ends and saved with its result; the
  // end screen shows the same numbers and adds nothing.
  const bool eternal = selectedGameMode == GameMode::EternalTrial;
  int stageScore = 0, stageGoldBonus = 0;
  if (eternal) {
    if (ScoreManager* scores = ScoreManager::instance.get()) {
      stageScore = scores->currentScore;
      stageGoldBonus = victory ? scores->VictoryGoldBonus() : 0;
    }
    // The gold bonus counts only on victory: a score of 500 with a bonus of 40 reports 540 after a
    // win and 500 after a defeat. Without a score keeper the run is still told, with 0.
    TellEternalTrialsRun(victory, stageScore + stageGoldBonus);
  }

  if (immediate) {
    // Even an immediate end gives up one frame before the end screen is requested.
    co_await eng::NextFrame{};
  } else {
    co_await eng::WaitForSeconds(kEndOfMatchDelaySeconds);
  }

  // A level without a score keeper still reaches its end screen, with a score of 0.
  ScoreManager* scores = ScoreManager::instance.get();
  // Read after the wait, so points added during the delay still count in a classic match; an
  // Eternal Trials stage uses the numbers fixed above.
  const int score = scores ? scores->currentScore : 0;
  SceneTransitionManager* transitions = SceneTransitionManager::instance.get();
  if (!transitions) {
    eng::Log::Error("No SceneTransitionManager to show the end of the match.", this);
    co_return;
  }
  if (eternal) {
    transitions->TransitionFromGameplayToEndScreen(stageScore, stageGoldBonus, 0, 0);
  } else if (victory) {
    transitions->TransitionFromGameplayToEndScreen(score, scores ? scores->VictoryGoldBonus() : 0,
                                                   scores ? scores->VictoryMutatorBonus() : 0,
                                                   scores ? scores->VictoryNoRetryBonus() : 0);
  } else {
    transitions->TransitionFromGameplayToEndScreen(score, 0, 0,
                                                   scores ? scores->DefeatNoRetryBonus() : 0);
  }
}

// ---- The rest of the game ---------------------------------------------------------------

namespace {
std::shared_ptr<LevelData> ActiveLevelRecord() {
  // A missing manager and a scene without a record both give null, and the callers then leave the
  // record step out.
  LevelProgressManager* levels = LevelProgressManager::instance();
  return levels ? levels->GetLevelDataForActiveScene() : nullptr;
}
}  // namespace

void LocalGamestate::FoldPreviousRunIntoBest() {
  if (auto record = ActiveLevelRecord()) record->SaveScoreAndStatsToBestIfBest(false);
}

void LocalGamestate::UpdateLevelRecordFor(State newState) {
  std::shared_ptr<LevelData> record = ActiveLevelRecord();
  if (!record) return;
  if (newState == State::AfterMatchVictory) {
    // The match save is marked complete by the end screen once the profile holds the win: a
    // quit before then resumes the match instead of losing the win.
    record->beaten = true;
  } else {
    // Any accepted state but victory clears the flag, so starting a level again marks its record
    // unbeaten until this match is won.
    record->beaten = false;
  }
}

void LocalGamestate::SilenceMusicForDefeat() {
  if (MusicManager* music = MusicManager::instance.get())
    music->PlayMusic(nullptr, kDefeatMusicFadeSeconds);
}

void LocalGamestate::TellEternalTrialsRun(bool victory, int stageScore) {
  if (victory) {
    EternalTrialsRunManager::OnVictory(stageScore);
  } else {
    EternalTrialsRunManager::OnDefeat(stageScore);
  }
}

}  // namespace vostamar

#pragma once
// The state of one match: the game mode chosen before the level, the match state, defeat when a
// vital object falls, and the hand-over of the result to the end-of-match screen.
#include <functional>
#include <vector>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace vostamar {

class Hp;

class LocalGamestate : public eng::Behaviour {
 public:
  enum class GameMode { Classic = 0, EternalTrial = 1 };
  /// PreMatch, InMatch, then one of the two end states, which are final.
  enum class State { PreMatch = 0, InMatch = 1, AfterMatchVictory = 2, AfterMatchDefeat = 3 };

  /// Mode of the next or running match; outlives the level. Default Classic.
  static GameMode selectedGameMode;
  /// Some screen has chosen the mode since the process started.
  static bool gameModeSet;

  bool autoStartMatch = true;            ///< The match enters InMatch as soon as the level starts.
  State currentState = State::PreMatch;  ///< The match state. Default PreMatch.
  /// The vital objects: the match is lost when one is killed or knocked out during the match.
  std::vector<eng::Ref<Hp>> objectsThatTriggerLoseWhenDestroyed;
  eng::Event<> OnGameStateChange;  ///< Raised after every accepted state change.
  static eng::Ref<LocalGamestate> instance;
  /// Called whenever a manager becomes `instance`.
  static std::function<void()> InstanceCreated;
  bool playerFrozen = false;             ///< The hero ignores input (menus, upgrade choices).
  bool endScreenShownThisMatch = false;  ///< The end screen already played its animation.

  static void Describe(eng::Fields<LocalGamestate>& f);

  static GameMode SelectedGameMode() { return selectedGameMode; }
  static void SetSelectedGameMode(GameMode mode) {
    selectedGameMode = mode;
    gameModeSet = true;
  }
  static bool GameModeSet() { return gameModeSet; }
  State CurrentState() const { return currentState; }
  bool PlayerFrozen() const { return playerFrozen; }
  void SetPlayerFreezeState(bool frozen) { playerFrozen = frozen; }
  /// True while a match runs in the level (false when there is no level manager).
  static bool InMatch() { return instance && instance->currentState == State::InMatch; }

  /// The only way to change `currentState`; both end states are final.
  void SetState(State nextState, bool forceTransition = false, bool immediate = false);
  /// Listener on each vital object's fall: defeat while the match runs, else nothing.
  void OnVitalObjectKill();

  void Awake() override;
  void Start() override;
  const char* typeName() const override { return "LocalGamestate"; }

 private:
  static constexpr float kEndOfMatchDelaySeconds = 1.0f;  ///< Scaled seconds to the end screen.
  static constexpr float kDefeatMusicFadeSeconds = 3.0f;  ///< Fade to silence after a defeat.

  eng::Coroutine WaitThenTriggerEndOfMatchScreen(bool immediate);
  // Reaches into the level record, the match save, music and the Eternal Trials run.
  void FoldPreviousRunIntoBest();
  void UpdateLevelRecordFor(State newState);
  void SilenceMusicForDefeat();
  void TellEternalTrialsRun(bool victory, int stageScore);
  std::vector<eng::Connection> vitalConnections_;
};

}  // namespace vostamar

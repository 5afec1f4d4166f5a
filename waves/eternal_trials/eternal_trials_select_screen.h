#pragma once
// The Eternal Trials run-select frame: Continue and New run when a run is under way, Play when
// none is, the best score and the player's place among friends. A new run sets the ongoing one
// aside; until an offer of the new run is confirmed, reopening the frame brings the old one
// back.
#include <string>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
class Text;
}  // namespace eng

namespace vostamar {

class UIFrame;
class VostamarUIElement;

class EternalTrialsSelectScreen : public eng::Behaviour {
 public:
  /// The match save the run's stage is kept in.
  static constexpr const char* kRunMatchSave = "ET_CurrentLevel";

  eng::Ref<UIFrame> targetFrame;            ///< The run-select frame.
  eng::Ref<UIFrame> loadoutSelectionFrame;  ///< The choice frame.
  eng::Ref<eng::GameObject> runExistantButtons, noRunSavedButtons;
  eng::Ref<VostamarUIElement> runExistantFirstSelected, noRunSavedFirstSelected;
  eng::Ref<VostamarUIElement> highscoreButton, noSaveButton, saveUpperButton, saveLowerButton;

  /// When the frame opens: brings back a run set aside by New run (when no run is ongoing),
  /// makes the run's match save current and shows the buttons of an ongoing run or of none.
  void Refresh();
  /// Plays the run's map at once when one was chosen, else opens the choice frame. A chosen map
  /// that cannot be loaded (a build without it) sends the run back to the choice.
  void ContinueRun();
  /// Sets the ongoing run aside, starts a fresh one and opens the choice frame.
  void NewRun();

  static void Describe(eng::Fields<EternalTrialsSelectScreen>& f);
  const char* typeName() const override { return "EternalTrialsSelectScreen"; }

 private:
  void OpenChoice();
};

/// The Eternal Trials best score and the player's place among friends on the run-select frame.
class EternalTrialsHighscorePreview : public eng::Behaviour {
 public:
  eng::Ref<eng::Text> highscore, friendsRank;
  bool subscribedToSteamManager = false;  ///< Run-time.
  std::string lightTextCue = "<style=Body Light>";

  /// Shows the best and "-" for the place, then asks for the friends' scores of the board.
  void OnEnable() override;
  /// The place from the last friends' download of the Eternal Trials board, "-" without one.
  void RefreshUI();

  static void Describe(eng::Fields<EternalTrialsHighscorePreview>& f);
  const char* typeName() const override { return "EternalTrialsHighscorePreview"; }

 private:
  eng::Connection refresh_;  ///< The download callback; ends with the component.
};

/// The stage counter of the in-match HUD: shown in Eternal Trials only, with the stage played.
class EternalTrialsStageCountDisplay : public eng::Behaviour {
 public:
  eng::Ref<eng::GameObject> toggleObj;
  eng::Ref<eng::Text> targetDisplay;

  void Refresh();
  void OnEnable() override { Refresh(); }

  static void Describe(eng::Fields<EternalTrialsStageCountDisplay>& f);
  const char* typeName() const override { return "EternalTrialsStageCountDisplay"; }
};

}  // namespace vostamar

#pragma once
// The pause screens' ways out: resign (the match ends in defeat, after a question where the mode
// asks one), back to the level select (a trials night asks first), and the in-match cancel key.
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "ui/ui_frame.h"

namespace eng {
class GameObject;
}

namespace vostamar {

/// Resign from the in-game pause screen: the end screen follows at once.
class InGameResignUIHelper : public eng::Behaviour {
 public:
  static void Describe(eng::Fields<InGameResignUIHelper>& f);
  const char* typeName() const override { return "InGameResignUIHelper"; }
  void Resign();
};

/// Resign or leave from the in-match menu, asking first where the mode needs it.
class InMatchResignHelper : public eng::Behaviour {
 public:
  eng::Ref<UIFrame> classicRetryPopUp;  ///< "Resign?" of a classic match.
  eng::Ref<UIFrame> etResignPopUp;      ///< "Resign?" of a trials stage.
  eng::Ref<UIFrame> etBackToMapPopUp;   ///< "Leave?" during a trials night.

  /// Opens the mode's resign question.
  void TryResign();
  /// The question's confirm: the match ends in defeat (the end screen after the usual second).
  void ApplyResign();
  /// Back to the level select, asking first during a trials night.
  void TryBackToMap();
  /// The question's confirm: back to the level select.
  void AppliedBackToMap();

  static void Describe(eng::Fields<InMatchResignHelper>& f);
  const char* typeName() const override { return "InMatchResignHelper"; }
};

/// Back to the level select at once.
class PauseBackToMenuHelper : public eng::Behaviour {
 public:
  void BackToMenu();
  static void Describe(eng::Fields<PauseBackToMenuHelper>& f);
  const char* typeName() const override { return "PauseBackToMenuHelper"; }
};

/// "Pause Menu & Cancel" cancels a running upgrade choice. Without one the press is the frame
/// manager's (it opens the pause menu): it never ends the level by itself, which would book an
/// unfinished match, and its experience, while play goes on.
class CancelOrOpenPauseMenu : public eng::Behaviour {
 public:
  static constexpr const char* kAction = "Pause Menu & Cancel";
  void Update() override;
  static void Describe(eng::Fields<CancelOrOpenPauseMenu>&) {}
  const char* typeName() const override { return "CancelOrOpenPauseMenu"; }
};

/// The level select's pause frame; its button back to the level select is authored.
class OverworldPauseFrame : public UIFrame {
 public:
  eng::Ref<eng::GameObject> ReturntoLevelSelectButton;
  static void Describe(eng::Fields<OverworldPauseFrame>& f);
  const char* typeName() const override { return "OverworldPauseFrame"; }
};

}  // namespace vostamar

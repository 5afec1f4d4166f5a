#pragma once
// Buttons' helpers around the level-select map: start the chosen level (or restart the one
// being played), go back to the map, go back to the title.
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"

namespace vostamar {

class TransitionToSelectedLevelHelper : public eng::Behaviour {
 public:
  bool justRestartCurrentLevel = false;
  static void Describe(eng::Fields<TransitionToSelectedLevelHelper>& f);
  /// The chosen level in the Classic mode, or the current level again when
  /// `justRestartCurrentLevel` is set.
  void TransitionToSelectedLevel();
  const char* typeName() const override { return "TransitionToSelectedLevelHelper"; }
};

class BackToLevelSelectHelper : public eng::Behaviour {
 public:
  static void Describe(eng::Fields<BackToLevelSelectHelper>& f);
  void TransitionToLevelSelect();
  const char* typeName() const override { return "BackToLevelSelectHelper"; }
};

class BackToTitlescreenUIHelper : public eng::Behaviour {
 public:
  static void Describe(eng::Fields<BackToTitlescreenUIHelper>& f);
  void TransitionToMainMenu();
  const char* typeName() const override { return "BackToTitlescreenUIHelper"; }
};

}  // namespace vostamar

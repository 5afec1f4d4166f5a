/*
 * Gives UI elements parameterless methods, exposed by name through Describe, that request scene
 * changes. The actual change is left to the shared SceneTransitionManager, except that starting a
 * chosen level first goes through LevelSelectUIFrameHelper::StartSelectedLevel. The helpers hold
 * no state beyond the restart flag. Where the manager is absent, the request is logged and the
 * current scene stays.
 */
#include "menus/level_select/level_select_transition_helpers.h"

#include "core/local_gamestate.h"
#include "core/scene_transition_manager.h"
#include "engine/content/fields.h"
#include "engine/core/log.h"
#include "menus/level_select/level_select_ui_frame_helper.h"

namespace vostamar {

void TransitionToSelectedLevelHelper::Describe(eng::Fields<TransitionToSelectedLevelHelper>& f) {
  f.Field("justRestartCurrentLevel", &TransitionToSelectedLevelHelper::justRestartCurrentLevel);
  f.Method("TransitionToSelectedLevel", &TransitionToSelectedLevelHelper::TransitionToSelectedLevel);
}

void TransitionToSelectedLevelHelper::TransitionToSelectedLevel() {
  if (!justRestartCurrentLevel) {
    LevelSelectUIFrameHelper::StartSelectedLevel();
    return;
  }
  // The restart path bypasses StartSelectedLevel, so it has to select the Classic mode itself. It
  // asks for the current level again and never consults the level chosen on the map.
  LocalGamestate::SetSelectedGameMode(LocalGamestate::GameMode::Classic);
  if (SceneTransitionManager* transitions = SceneTransitionManager::instance.get())
    transitions->RestartCurrentLevel();
  else
    eng::Log::Error("No SceneTransitionManager to restart the level.", this);
}

void BackToLevelSelectHelper::Describe(eng::Fields<BackToLevelSelectHelper>& f) {
  f.Method("TransitionToLevelSelect", &BackToLevelSelectHelper::TransitionToLevelSelect);
}

void BackToLevelSelectHelper::TransitionToLevelSelect() {
  if (SceneTransitionManager* transitions = SceneTransitionManager::instance.get())
    transitions->TransitionToLevelSelect();
  else
    eng::Log::Error("No SceneTransitionManager to go back to the level select.", this);
}

void BackToTitlescreenUIHelper::Describe(eng::Fields<BackToTitlescreenUIHelper>& f) {
  f.Method("TransitionToMainMenu", &BackToTitlescreenUIHelper::TransitionToMainMenu);
}

void BackToTitlescreenUIHelper::TransitionToMainMenu() {
  if (SceneTransitionManager* transitions = SceneTransitionManager::instance.get())
    transitions->TransitionToMainMenu();
  else
    eng::Log::Error("No SceneTransitionManager to go back to the title.", this);
}

}  // namespace vostamar

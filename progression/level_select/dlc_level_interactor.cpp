/*
 * Toggles one panel as the player focuses or leaves the site and, on an interaction, asks the
 * scene transition manager to leave for the configured scene.
 */
#include "progression/level_select/dlc_level_interactor.h"

#include "core/scene_transition_manager.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "ui/ui_frame_manager.h"

namespace vostamar {

void DLCLevelInteractor::Describe(eng::Fields<DLCLevelInteractor>& f) {
  f.Field("focusPanel", &DLCLevelInteractor::focusPanel);
  f.Field("DLCLevelSelectScene", &DLCLevelInteractor::DLCLevelSelectScene);
}

void DLCLevelInteractor::Focus(PlayerInteraction* player) {
  (void)player;
  if (eng::GameObject* panel = focusPanel.get()) panel->SetActive(true);
}

void DLCLevelInteractor::Unfocus(PlayerInteraction* player) {
  (void)player;
  if (eng::GameObject* panel = focusPanel.get()) panel->SetActive(false);
}

void DLCLevelInteractor::InteractionBegin(PlayerInteraction* player) {
  (void)player;
  const UIFrameManager* frames = UIFrameManager::instance.get();
  // A press is ignored while a frame is active or when no scene is set. A missing frame manager
  // counts as no open frame, so it does not block the portal.
  if ((frames && frames->ActiveFrame()) || DLCLevelSelectScene.empty()) return;
  if (SceneTransitionManager* transitions = SceneTransitionManager::instance.get())
    transitions->TransitionFromLevelSelectToLevel(DLCLevelSelectScene);
}

}  // namespace vostamar

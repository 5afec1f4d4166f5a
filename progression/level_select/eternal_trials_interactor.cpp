/*
 * Shows its panel while the player focuses the site and turns an interaction into either a pop-up
 * or the Trials frame, with no lock to test first.
 */
#include "progression/level_select/eternal_trials_interactor.h"

#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "ui/balancing/text_translator.h"
#include "ui/ui_frame_manager.h"

namespace vostamar {

void EternalTrialsInteractor::Describe(eng::Fields<EternalTrialsInteractor>& f) {
  f.Field("focusPanel", &EternalTrialsInteractor::focusPanel);
  f.Field("banner", &EternalTrialsInteractor::banner);
}

std::string EternalTrialsInteractor::ReturnTooltip() {
  return TextTranslator::Translate("Menu/Level Interactor Cue");
}

// The site begins unfocused, whatever state the panel had in the scene.
void EternalTrialsInteractor::Start() {
  if (eng::GameObject* panel = focusPanel.get()) panel->SetActive(false);
}

void EternalTrialsInteractor::Focus(PlayerInteraction* player) {
  (void)player;
  if (eng::GameObject* panel = focusPanel.get()) panel->SetActive(true);
}

void EternalTrialsInteractor::Unfocus(PlayerInteraction* player) {
  (void)player;
  if (eng::GameObject* panel = focusPanel.get()) panel->SetActive(false);
}

void EternalTrialsInteractor::InteractionBegin(PlayerInteraction* player) {
  (void)player;
  // The function may be empty, and calling it then would throw. When a pop-up opens, the frame
  // waits for another interaction.
  if (popEternalTrials && popEternalTrials()) return;
  UIFrameManager::TryOpenEternalTrialsSelect();
}

}  // namespace vostamar

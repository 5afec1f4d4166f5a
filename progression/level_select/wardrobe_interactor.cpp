/*
 * Drives the tent's two panels from two flags, focused and showPip, and hands the interaction to
 * the tent transition. Each change of a flag goes through ShowPanels, which sets both panels
 * afresh.
 */
#include "progression/level_select/wardrobe_interactor.h"

#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "progression/wardrobe/wardrobe_player.h"
#include "progression/wardrobe/wardrobe_tent_transition.h"

namespace vostamar {

void WardrobeInteractor::Describe(eng::Fields<WardrobeInteractor>& f) {
  f.Field("focusPanel", &WardrobeInteractor::focusPanel);
  f.Field("pipNew", &WardrobeInteractor::pipNew);
  f.Field("wardrobeTentTransition", &WardrobeInteractor::wardrobeTentTransition);
}

void WardrobeInteractor::ShowPanels() {
  if (eng::GameObject* pip = pipNew.get()) pip->SetActive(showPip);
  // Focus is remembered while the pip hides this panel, so a RefreshPip that clears the pip shows
  // it without a new Focus.
  if (eng::GameObject* panel = focusPanel.get()) panel->SetActive(focused && !showPip);
}

void WardrobeInteractor::Start() { RefreshPip(); }

void WardrobeInteractor::RefreshPip() {
  WardrobePlayer* hero = WardrobePlayer::instance.get();
  // Read at this moment only, so call it again after the new items change. Without a
  // WardrobePlayer there is no pip.
  showPip = hero && hero->HasNewUnlockedItem();
  ShowPanels();
}

void WardrobeInteractor::Focus(PlayerInteraction* player) {
  (void)player;
  focused = true;
  ShowPanels();
}

void WardrobeInteractor::Unfocus(PlayerInteraction* player) {
  (void)player;
  focused = false;
  ShowPanels();
}

void WardrobeInteractor::InteractionBegin(PlayerInteraction* player) {
  (void)player;
  WardrobeTentTransition* tent = wardrobeTentTransition.get();
  if (!tent) tent = WardrobeTentTransition::instance.get();
  if (tent) tent->HideTent();
}

}  // namespace vostamar

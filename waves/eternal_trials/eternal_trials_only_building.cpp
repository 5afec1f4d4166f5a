/*
 * Destroys its own game object at Start unless the selected mode is EternalTrial; the test is a
 * separate query, so it can be asked without destroying anything.
 */
#include "waves/eternal_trials/eternal_trials_only_building.h"

#include "core/local_gamestate.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"

namespace vostamar {

void EternalTrialsOnlyBuilding::Describe(eng::Fields<EternalTrialsOnlyBuilding>& f) {
  f.Base<PerkDestroyGameObjectModifyer>();
}

bool EternalTrialsOnlyBuilding::IsGoingToBeDestroyed() const {
  return LocalGamestate::SelectedGameMode() != LocalGamestate::GameMode::EternalTrial;
}

void EternalTrialsOnlyBuilding::Start() {
  if (IsGoingToBeDestroyed()) eng::Destroy(&gameObject());
}

}  // namespace vostamar

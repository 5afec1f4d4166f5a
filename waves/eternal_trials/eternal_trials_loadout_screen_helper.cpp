/*
 * Makes Play available by name and passes it straight on to the run manager, which picks the map;
 * no state is kept here.
 */
#include "waves/eternal_trials/eternal_trials_loadout_screen_helper.h"

#include "engine/content/fields.h"
#include "waves/eternal_trials/eternal_trials_run_manager.h"

namespace vostamar {

void EternalTrialsLoadoutScreenHelper::Describe(eng::Fields<EternalTrialsLoadoutScreenHelper>& f) {
  f.Method("Play", &EternalTrialsLoadoutScreenHelper::Play);
}

void EternalTrialsLoadoutScreenHelper::Play() { EternalTrialsRunManager::LoadNextMap(); }

}  // namespace vostamar

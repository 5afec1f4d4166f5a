/*
 * Sets neverDenyHarvest on the authored building interactor when the perk is equipped, then
 * removes itself.
 */
#include "progression/perks/perk_remove_destroyed_at_night_tag.h"

#include "economy/building_interactor.h"
#include "engine/content/fields.h"
#include "progression/perks/perk_patch.h"

namespace vostamar {

void PerkRemoveDestroyedAtNightTag::Describe(eng::Fields<PerkRemoveDestroyedAtNightTag>& f) {
  f.Field("perkRequirement", &PerkRemoveDestroyedAtNightTag::perkRequirement);
  f.Field("buildingInteractor", &PerkRemoveDestroyedAtNightTag::buildingInteractor);
}

void PerkRemoveDestroyedAtNightTag::Start() {
  perk_patch::ApplyAndRemove(*this, perkRequirement.get(), [&] {
    // Target logs an unset reference and answers null, so the flag is skipped and the component
    // still goes away.
    if (BuildingInteractor* b = perk_patch::Target(*this, buildingInteractor, "buildingInteractor"))
      b->neverDenyHarvest = true;
  });
}

}  // namespace vostamar

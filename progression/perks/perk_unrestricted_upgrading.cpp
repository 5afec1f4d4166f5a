/*
 * Overwrites the level difference a slot requires from its root building when the perk is
 * equipped, then removes itself.
 */
#include "progression/perks/perk_unrestricted_upgrading.h"

#include "economy/build_slot.h"
#include "engine/content/fields.h"
#include "progression/perks/perk_patch.h"

namespace vostamar {

void PerkUnrestrictedUpgrading::Describe(eng::Fields<PerkUnrestrictedUpgrading>& f) {
  f.Field("requiredEquippable", &PerkUnrestrictedUpgrading::requiredEquippable);
  f.Field("buildSlot", &PerkUnrestrictedUpgrading::buildSlot);
}

void PerkUnrestrictedUpgrading::Start() {
  perk_patch::ApplyAndRemove(*this, requiredEquippable.get(), [&] {
    // The value is assigned, not added, so it replaces whatever requirement the slot had.
    if (BuildSlot* slot = perk_patch::Target(*this, buildSlot, "buildSlot"))
      slot->requiredRootLevelDifference = -100;
  });
}

}  // namespace vostamar

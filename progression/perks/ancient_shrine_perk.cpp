/*
 * Applies its perk once, at start, and keeps no state: without the perk nothing is touched.
 * Otherwise the slot is built first and the shrine's experience need is scaled afterwards.
 */
#include "progression/perks/ancient_shrine_perk.h"

#include "economy/build_slot.h"
#include "economy/player_interaction.h"
#include "economy/shrine.h"
#include "engine/content/fields.h"
#include "progression/perks/perk_patch.h"

namespace vostamar {

void AncientShrinePerk::Describe(eng::Fields<AncientShrinePerk>& f) {
  f.Field("requiredPerk", &AncientShrinePerk::requiredPerk);
  f.Field("buildSlot", &AncientShrinePerk::buildSlot);
  f.Field("shrine", &AncientShrinePerk::shrine);
  f.Field("xpRequirementMulti", &AncientShrinePerk::xpRequirementMulti);
}

void AncientShrinePerk::Start() {
  if (!perk_patch::Equipped(requiredPerk.get())) return;
  // Only a slot at level 0 is built; on one that already stands, the same call would buy a further
  // upgrade.
  if (BuildSlot* slot = perk_patch::Target(*this, buildSlot, "buildSlot");
      slot && slot->Level() == 0)
    slot->ExecuteBuildOrUpgrade(PlayerInteraction::instance.get(), false);
  // Looked up on its own, so the factor still applies when the slot is missing or already built.
  if (Shrine* s = perk_patch::Target(*this, shrine, "shrine"))
    s->AdjustRequiredXp(xpRequirementMulti);
}

}  // namespace vostamar

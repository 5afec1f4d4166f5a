/*
 * Eases the build requirements of the slots that this object's build slot activates, leaving the
 * perk test and the self-removal to perk_patch::ApplyAndRemove.
 */
#include "progression/perks/reduce_childrens_build_requirement_if_perk.h"

#include <algorithm>

#include "economy/build_slot.h"
#include "engine/content/fields.h"
#include "progression/perks/perk_patch.h"

namespace vostamar {

void ReduceChildrensBuildRequirementIfPerk::Describe(
    eng::Fields<ReduceChildrensBuildRequirementIfPerk>& f) {
  f.Field("perk", &ReduceChildrensBuildRequirementIfPerk::perk);
}

void ReduceChildrensBuildRequirementIfPerk::Update() {
  perk_patch::ApplyAndRemove(*this, perk.get(), [&] {
    BuildSlot* own = GetComponent<BuildSlot>();
    if (!own) return perk_patch::LogMissingTarget(*this, "build slot on its object");
    // A listed slot is lowered only if its activatorBuilding is this very slot; level 2 becomes 1,
    // and 0 stays 0.
    for (const eng::Ref<BuildSlot>& ref : own->isRootOf)
      if (BuildSlot* s = ref.get(); s && s->activatorBuilding.get() == own)
        s->activatorLevel = std::max(0, s->activatorLevel - 1);
  });
}

}  // namespace vostamar

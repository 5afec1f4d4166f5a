#include "progression/perks/perk_cost_modifyer.h"

#include <algorithm>

#include "economy/build_slot.h"
#include "engine/content/fields.h"
#include "progression/perks/perk_patch.h"

namespace vostamar {

void PerkCostModifyer::Describe(eng::Fields<PerkCostModifyer>& f) {
  f.Field("requiredPerk", &PerkCostModifyer::requiredPerk);
  f.Field("upgradeCostChange", &PerkCostModifyer::upgradeCostChange);
}

void PerkCostModifyer::Start() {
  perk_patch::ApplyAndRemove(*this, requiredPerk.get(), [&] {
    BuildSlot* found = GetComponentInParent<BuildSlot>(true);
    if (!found) return perk_patch::LogMissingTarget(*this, "build slot on its object or above");
    // The steps of the owner of the activator chain, as the slot's own price queries see them.
    BuildSlot* slot = found->Owner();
    const std::vector<int>& restored = slot->upgradesWithCostsLoadedFromSave;
    const size_t n = std::min(slot->upgrades.size(), upgradeCostChange.size());
    for (size_t i = 0; i < n; ++i) {
      if (std::find(restored.begin(), restored.end(), static_cast<int>(i)) != restored.end())
        continue;  // the price the save restored stands
      slot->upgrades[i].cost += upgradeCostChange[i];
    }
  });
}

}  // namespace vostamar

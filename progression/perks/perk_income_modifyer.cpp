/*
 * Adds authored amounts to the income of a slot's upgrade branches. The load pass and Start both
 * call Apply, and the executed flag keeps the amounts from being added twice.
 */
#include "progression/perks/perk_income_modifyer.h"

#include <algorithm>

#include "economy/build_slot.h"
#include "engine/content/fields.h"
#include "progression/perks/perk_patch.h"

namespace vostamar {

void PerkIncomeModifyer::Describe(eng::Fields<PerkIncomeModifyer>& f) {
  f.Field("requiredPerk", &PerkIncomeModifyer::requiredPerk);
  f.Field("upgradeIncomeChange", &PerkIncomeModifyer::upgradeIncomeChange);
}

void PerkIncomeModifyer::Apply() {
  perk_patch::ApplyOnce(executed, requiredPerk.get(), [&] {
    BuildSlot* own = GetComponent<BuildSlot>();
    if (!own) return perk_patch::LogMissingTarget(*this, "build slot on its object");
    std::vector<BuildSlot::Upgrade>& steps = own->Owner()->upgrades;
    // The shorter list sets the limit: with three steps and two entries, the third step keeps its
    // income.
    const size_t n = std::min(steps.size(), upgradeIncomeChange.size());
    for (size_t i = 0; i < n; ++i)
      for (BuildSlot::UpgradeBranch& branch : steps[i].upgradeBranches)
        branch.goldIncomeChange += upgradeIncomeChange[i];
  });
}

void PerkIncomeModifyer::OnBeforeMainLoadPass(const std::string&) { Apply(); }

void PerkIncomeModifyer::Start() {
  Apply();
  eng::Destroy(this);
}

}  // namespace vostamar

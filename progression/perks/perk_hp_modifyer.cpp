/*
 * Scales a building's per-step hit point gains and one Hp's maximum. The load pass and Start share
 * Apply, where the executed flag lets only the first call do the work.
 */
#include "progression/perks/perk_hp_modifyer.h"

#include <cmath>
#include <limits>

#include "combat/hp.h"
#include "economy/build_slot.h"
#include "engine/content/fields.h"
#include "progression/perks/perk_patch.h"

namespace vostamar {

void PerkHpModifyer::Describe(eng::Fields<PerkHpModifyer>& f) {
  f.Field("requiredPerk", &PerkHpModifyer::requiredPerk);
  f.Field("hpMultiplyer", &PerkHpModifyer::hpMultiplyer);
  f.Field("hp", &PerkHpModifyer::hp);
  f.Field("isUnit", &PerkHpModifyer::isUnit);
}

// 25 by 1.5 is 37.5 and gives 38, while 5 by 0.5 is 2.5 and gives 2.
int PerkHpModifyer::ScaledHpChange(int hpChange, float multiplyer) {
  const float product = multiplyer * static_cast<float>(hpChange);
  // nearbyint rounds halves to the even neighbour in the default rounding mode.
  const double rounded = std::nearbyint(static_cast<double>(product));
  // Casting an out-of-range double to int is undefined, so the ends are clamped first. The negated
  // comparison also sends NaN to the minimum.
  if (!(rounded > std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  if (!(rounded < std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return static_cast<int>(rounded);
}

void PerkHpModifyer::Apply(bool fromStart) {
  perk_patch::ApplyOnce(executed, requiredPerk.get(), [&] {
    if (!isUnit)
      if (BuildSlot* slot = GetComponentInParent<BuildSlot>(true))
        for (BuildSlot::Upgrade& step : slot->upgrades)
          for (BuildSlot::UpgradeBranch& branch : step.upgradeBranches)
            branch.hpChange = ScaledHpChange(branch.hpChange, hpMultiplyer);
    // The slot's gains are already scaled by here, so a missing Hp skips only the maximum and the
    // heal.
    Hp* target = perk_patch::Target(*this, hp, "hp");
    if (!target) return;
    target->maxHp *= hpMultiplyer;
    if (fromStart) target->Heal(std::numeric_limits<float>::max());
  });
}

void PerkHpModifyer::OnBeforeMainLoadPass(const std::string&) { Apply(false); }

void PerkHpModifyer::Start() {
  Apply(true);
  eng::Destroy(this);
}

}  // namespace vostamar

/*
 * Multiplies one field of the shared BlacksmithUpgrades instance by this research's multiplier;
 * without an instance it changes nothing.
 */
#include "economy/blacksmith_upgrade.h"

#include "economy/blacksmith_upgrades.h"
#include "engine/content/fields.h"

namespace vostamar {

void BlacksmithUpgrade::Describe(eng::Fields<BlacksmithUpgrade>& f) {
  f.template Base<ResearchUpgrade>();
  f.Field("upgrade", &BlacksmithUpgrade::upgrade);
}

void BlacksmithUpgrade::Apply() {
  BlacksmithUpgrades* smith = BlacksmithUpgrades::instance.get();
  if (!smith) return;
  switch (upgrade) {
    case EUpgrade::MultiplyBy_MeleeDamage: smith->meleeDamage *= multiplyer; break;
    case EUpgrade::MultiplyBy_RangedDamage: smith->rangedDamage *= multiplyer; break;
    // Resistances are multiplied too, because the factor later divides the damage: a larger value
    // means less damage taken.
    case EUpgrade::DivideBy_MeleeResistance: smith->meleeResistance *= multiplyer; break;
    case EUpgrade::DivideBy_RangedResistance: smith->rangedResistance *= multiplyer; break;
    case EUpgrade::Null: break;
  }
}

}  // namespace vostamar

#include "economy/blacksmith_upgrades.h"

#include "engine/content/fields.h"

namespace vostamar {

BlacksmithUpgrades* BlacksmithUpgrades::instance = nullptr;

void BlacksmithUpgrades::Describe(eng::Fields<BlacksmithUpgrades>& f) {
  f.Field("meleeDamage", &BlacksmithUpgrades::meleeDamage);
  f.Field("rangedDamage", &BlacksmithUpgrades::rangedDamage);
  f.Field("meleeResistance", &BlacksmithUpgrades::meleeResistance);
  f.Field("rangedResistance", &BlacksmithUpgrades::rangedResistance);
  f.Field("unitRespawnSpeedMulti", &BlacksmithUpgrades::unitRespawnSpeedMulti);
}

void BlacksmithUpgrades::Awake() { instance = this; }

void BlacksmithUpgrades::OnDestroy() {
  if (instance == this) instance = nullptr;
}

}  // namespace vostamar

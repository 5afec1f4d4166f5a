/*
 * Publishes one shared set of combat factors in Awake and scales it by the equipped perks in
 * Start. Finished research multiplies the same fields, so perk and research effects compound.
 */
#include "economy/blacksmith_upgrades.h"

#include "core/perk_system/perk_manager.h"
#include "engine/content/fields.h"

namespace vostamar {

eng::Ref<BlacksmithUpgrades> BlacksmithUpgrades::instance;

void BlacksmithUpgrades::Describe(eng::Fields<BlacksmithUpgrades>& f) {
  f.Field("meleeDamage", &BlacksmithUpgrades::meleeDamage);
  f.Field("rangedDamage", &BlacksmithUpgrades::rangedDamage);
  f.Field("meleeResistance", &BlacksmithUpgrades::meleeResistance);
  f.Field("rangedResistance", &BlacksmithUpgrades::rangedResistance);
  f.Field("unitRespawnSpeedMulti", &BlacksmithUpgrades::unitRespawnSpeedMulti);
}

void BlacksmithUpgrades::Awake() { instance = this; }

void BlacksmithUpgrades::Start() {
  const PerkManager* perks = PerkManager::instance();
  if (!perks) return;
  // Scaling keeps the authored value: an authored 1 with a perk of 1.2 and a research of 1.25 ends
  // at 1.5.
  if (perks->MeleeResistenceActive()) meleeResistance *= perks->meleeResistence_AmountMulti;
  if (perks->RangedResistenceActive()) rangedResistance *= perks->rangedResistence_AmountMulti;
  if (perks->RangedDamageActive()) rangedDamage *= perks->rangedDamage_multi;
  if (perks->MeleeDamageActive()) meleeDamage *= perks->meleeDamage_multi;
}

}  // namespace vostamar

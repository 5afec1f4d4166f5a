/*
 * Publishes the instance on waking and sets the hub's magicArmor flag on enabling if there is a
 * hub; the class holds the two authored damage values but deals no damage itself.
 */
#include "economy/upgrade_magic_armor.h"

#include "economy/player_upgrade_manager.h"
#include "engine/content/fields.h"

namespace vostamar {

eng::Ref<UpgradeMagicArmor> UpgradeMagicArmor::instance;

void UpgradeMagicArmor::Describe(eng::Fields<UpgradeMagicArmor>& f) {
  f.Field("damageVersusMelee", &UpgradeMagicArmor::damageVersusMelee);
  f.Field("damageVersusRanged", &UpgradeMagicArmor::damageVersusRanged);
}

void UpgradeMagicArmor::Awake() { instance = this; }

void UpgradeMagicArmor::OnEnable() {
  if (PlayerUpgradeManager* hub = PlayerUpgradeManager::instance.get()) hub->magicArmor = true;
}

}  // namespace vostamar

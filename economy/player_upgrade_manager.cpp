#include "economy/player_upgrade_manager.h"

#include "engine/content/fields.h"

namespace vostamar {

PlayerUpgradeManager* PlayerUpgradeManager::instance = nullptr;

void PlayerUpgradeManager::Describe(eng::Fields<PlayerUpgradeManager>& f) {
  f.Field("playerDamageMultiplyer", &PlayerUpgradeManager::playerDamageMultiplyer);
  f.Field("playerHealthRegenerationMultiplyer",
          &PlayerUpgradeManager::playerHealthRegenerationMultiplyer);
  f.Field("assassinsTraining", &PlayerUpgradeManager::assassinsTraining);
  f.Field("godlyCurse", &PlayerUpgradeManager::godlyCurse);
  f.Field("magicArmor", &PlayerUpgradeManager::magicArmor);
  f.Field("commander", &PlayerUpgradeManager::commander);
}

void PlayerUpgradeManager::Awake() { instance = this; }

void PlayerUpgradeManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

}  // namespace vostamar

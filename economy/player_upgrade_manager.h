#pragma once
// The hero's stat hub: the damage and regeneration factors of the hero's attacks and the flags of
// the castle upgrades that combat reads. Perks and upgrades write it.
#include "engine/core/component.h"

namespace eng {
template <class T>
class Fields;
}  // namespace eng

namespace vostamar {

class PlayerUpgradeManager : public eng::Behaviour {
 public:
  /// The level's instance, set when it wakes; none without a hero.
  static PlayerUpgradeManager* instance;

  float playerDamageMultiplyer = 1;              ///< Base factor on the hero's damage. Default 1.
  float playerHealthRegenerationMultiplyer = 1;  ///< Factor on the hero's self-healing. Default 1.
  bool assassinsTraining = false;  ///< Castle upgrade: assassins' training. Default false.
  bool godlyCurse = false;         ///< Castle upgrade: godly curse. Default false.
  bool magicArmor = false;         ///< Castle upgrade: magic armour. Default false.
  bool commander = false;          ///< Castle upgrade: commander. Default false.

  static void Describe(eng::Fields<PlayerUpgradeManager>& f);
  /// The hero's damage factor; 1 without a stat hub.
  static float PlayerDamageMultiplyer() { return instance ? instance->playerDamageMultiplyer : 1; }
  void Awake() override;
  void OnDestroy() override;
  const char* typeName() const override { return "PlayerUpgradeManager"; }
};

}  // namespace vostamar

#pragma once
// The magic-armour castle upgrade: hits on the hero hurt their attacker back.
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace vostamar {

class UpgradeMagicArmor : public eng::Behaviour {
 public:
  /// Set when it wakes; none without the upgrade.
  static eng::Ref<UpgradeMagicArmor> instance;

  float damageVersusMelee = 1;   ///< Damage reflected to a melee attacker (1).
  float damageVersusRanged = 1;  ///< Damage reflected to a ranged attacker (1).

  static void Describe(eng::Fields<UpgradeMagicArmor>& f);
  void Awake() override;
  void OnEnable() override;
  const char* typeName() const override { return "UpgradeMagicArmor"; }
};

}  // namespace vostamar

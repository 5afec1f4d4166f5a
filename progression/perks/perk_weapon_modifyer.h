#pragma once
// A perk effect on an attacker's weapon: when it starts and the perk is equipped, the attack
// fires another weapon. Then it removes itself.
#include <memory>
#include <vector>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace vostamar {

class AutoAttack;
class Equippable;
class Weapon;

class PerkWeaponModifyer : public eng::Behaviour {
 public:
  std::shared_ptr<Equippable> requiredPerk;  ///< The perk tested.
  std::shared_ptr<Weapon> weaponToInsert;    ///< The weapon put in.
  eng::Ref<AutoAttack> autoAttack;           ///< The attack patched (authored).

  static void Describe(eng::Fields<PerkWeaponModifyer>& f);
  const char* typeName() const override { return "PerkWeaponModifyer"; }
  void Start() override;
};

}  // namespace vostamar

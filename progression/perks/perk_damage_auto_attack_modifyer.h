#pragma once
// A perk effect on damage: when its object starts and the perk is equipped, every attacker in
// the object and below it (switched off ones too) hits harder by the factor, once; then it
// removes itself.
#include <memory>
#include <vector>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace vostamar {

class Equippable;

class PerkDamageAutoAttackModifyer : public eng::Behaviour {
 public:
  std::shared_ptr<Equippable> perk;  ///< The perk tested.
  float damageMultiplyer = 1;        ///< Factor on the attackers' damage (1).

  static void Describe(eng::Fields<PerkDamageAutoAttackModifyer>& f);
  const char* typeName() const override { return "PerkDamageAutoAttackModifyer"; }
  void Start() override;
};

}  // namespace vostamar

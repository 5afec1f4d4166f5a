#pragma once
// A perk effect on an attacker's pace: when its object starts and the perk is equipped, the
// cooldown and the re-search interval of the attack are scaled once; then it removes itself.
#include <memory>
#include <vector>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace vostamar {

class AutoAttack;
class Equippable;

class PerkCooldownModifyer : public eng::Behaviour {
 public:
  std::shared_ptr<Equippable> requiredPerk;  ///< The perk tested.
  float hpCooldownMultiplyer = 1;            ///< Factor on both waits (1).
  eng::Ref<AutoAttack> autoAttack;           ///< The attack patched (authored).

  static void Describe(eng::Fields<PerkCooldownModifyer>& f);
  const char* typeName() const override { return "PerkCooldownModifyer"; }
  void Start() override;
};

}  // namespace vostamar

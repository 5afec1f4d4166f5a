#pragma once
// A royal-forge research: when it finishes it raises a stat of the hero: the basic attack's
// speed, the hero's health, the ability's cooldown or the hero's damage. The three hero
// operations are also used by the weapon equipper for the light-materials and spell-scroll perks.
#include "economy/research_upgrade.h"

namespace vostamar {

class RoyalForgeUpgrade : public ResearchUpgrade {
 public:
  enum class ERoyalForgeUpgrades {
    AutoAttackSpeed = 0,
    AdditionalHealth = 1,
    CooldownReduction = 2,
    OverallDamage = 3,
  };
  ERoyalForgeUpgrades upgrade = ERoyalForgeUpgrades::AutoAttackSpeed;  ///< (authored)

  static void Describe(eng::Fields<RoyalForgeUpgrade>& f);

  /// The hero's basic attack's cooldown times `multi`.
  static void AutoAttackMulti(float multi);
  /// The hero's ability's cooldown times `multi` (the stab's longest cooldown for the stab).
  static void ManualAttackMulti(float multi);
  /// Every hero's maximum health times `multi`, healed to full, and the regeneration factor too.
  static void PlayerHealthMulti(float multi);

  const char* typeName() const override { return "RoyalForgeUpgrade"; }

 protected:
  void Apply() override;
};

}  // namespace vostamar

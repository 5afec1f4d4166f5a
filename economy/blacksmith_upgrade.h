#pragma once
// A blacksmith research: when it finishes it multiplies one of the level's global combat
// factors (melee or ranged damage, melee or ranged resistance).
#include "combat/weapon.h"
#include "economy/research_upgrade.h"

namespace vostamar {

class BlacksmithUpgrade : public ResearchUpgrade {
 public:
  using EUpgrade = Weapon::EDamageAffectedByBlacksmithUpgrade;
  EUpgrade upgrade = EUpgrade::Null;  ///< The factor raised (authored; Null raises nothing).

  static void Describe(eng::Fields<BlacksmithUpgrade>& f);
  const char* typeName() const override { return "BlacksmithUpgrade"; }

 protected:
  void Apply() override;
};

}  // namespace vostamar

#pragma once
// The level's global combat factors that blacksmith research raises. Every weapon, the hot-oil
// tower, barricades, the hero's ball and unit respawners read them; without an instance they all
// count as 1. The four combat perks of the loadout scale them when the level starts.
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace vostamar {

class BlacksmithUpgrades : public eng::Behaviour {
 public:
  /// The level's instance, set when it wakes; none without a blacksmith.
  static eng::Ref<BlacksmithUpgrades> instance;

  float meleeDamage = 1;       ///< Factor on the player's melee damage. Default 1.
  float rangedDamage = 1;      ///< Factor on the player's ranged damage. Default 1.
  float meleeResistance = 1;   ///< Divides melee damage taken by the player's side. Default 1.
  float rangedResistance = 1;  ///< Divides ranged damage taken by the player's side. Default 1.
  float unitRespawnSpeedMulti = 1;  ///< Factor on unit training speed. Default 1.

  static void Describe(eng::Fields<BlacksmithUpgrades>& f);
  void Awake() override;
  void Start() override;
  const char* typeName() const override { return "BlacksmithUpgrades"; }
};

}  // namespace vostamar

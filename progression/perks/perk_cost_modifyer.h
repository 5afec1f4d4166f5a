#pragma once
// A perk effect on a building's prices: when its object starts and the perk is equipped, each
// step of the slot's upgrade tree gets its entry of the change list added to its price, once;
// a price the match save restored is kept. Then it removes itself.
#include <memory>
#include <vector>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace vostamar {

class Equippable;

class PerkCostModifyer : public eng::Behaviour {
 public:
  std::shared_ptr<Equippable> requiredPerk;  ///< The perk tested.
  std::vector<int> upgradeCostChange;        ///< Coins added to step i's price (none).

  static void Describe(eng::Fields<PerkCostModifyer>& f);
  const char* typeName() const override { return "PerkCostModifyer"; }
  void Start() override;
};

}  // namespace vostamar

#pragma once
// A perk effect on a building's income: once per object, from the first of the match load pass
// or the start, every branch of step i of the slot on this object gains the change list's entry
// i of income; then it removes itself.
#include <memory>
#include <string>
#include <vector>

#include "core/save_load/i_save_load.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace vostamar {

class Equippable;

class PerkIncomeModifyer : public eng::Behaviour, public ISaveLoad {
 public:
  std::shared_ptr<Equippable> requiredPerk;  ///< The perk tested.
  std::vector<int> upgradeIncomeChange;      ///< Coins added to step i's branches' income (none).
  bool executed = false;  ///< The effect ran (or found its perk unequipped) (run-time).

  static void Describe(eng::Fields<PerkIncomeModifyer>& f);
  const char* typeName() const override { return "PerkIncomeModifyer"; }
  void OnBeforeMainLoadPass(const std::string& guid) override;
  void Start() override;

 private:
  void Apply();
};

}  // namespace vostamar

#pragma once
// A perk effect on the hero's self-healing: once per match, from the first of the match load
// pass or the start, the hero's regeneration factor grows by the factor; then it removes itself.
#include <memory>
#include <string>
#include <vector>

#include "core/save_load/i_save_load.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace vostamar {

class Equippable;

class PerkPlayerHealthRegen : public eng::Behaviour, public ISaveLoad {
 public:
  std::shared_ptr<Equippable> requiredPerk;  ///< The perk tested.
  float hpRegenMultiplyer = 1;               ///< Factor on the regeneration (1).
  bool executed = false;  ///< The effect ran (or found its perk unequipped) (run-time).

  static void Describe(eng::Fields<PerkPlayerHealthRegen>& f);
  const char* typeName() const override { return "PerkPlayerHealthRegen"; }
  void OnBeforeMainLoadPass(const std::string& guid) override;
  void Start() override;

 private:
  void Apply();
};

}  // namespace vostamar

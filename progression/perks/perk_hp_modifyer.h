#pragma once
// A perk effect on hit points: once per object, from the first of the match load pass or the
// start, the building's per-step hit point gains and the maximum grow by the factor (full
// health when it ran from the start); then it removes itself.
#include <memory>
#include <string>
#include <vector>

#include "core/save_load/i_save_load.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace vostamar {

class Equippable;
class Hp;

class PerkHpModifyer : public eng::Behaviour, public ISaveLoad {
 public:
  std::shared_ptr<Equippable> requiredPerk;  ///< The perk tested.
  float hpMultiplyer = 1;                    ///< Factor on the hit points (1).
  eng::Ref<Hp> hp;                           ///< The hit points patched (authored).
  bool isUnit = false;    ///< A unit: only the maximum grows (no build slot to patch).
  bool executed = false;  ///< The effect ran (or found its perk unequipped) (run-time).

  static void Describe(eng::Fields<PerkHpModifyer>& f);
  const char* typeName() const override { return "PerkHpModifyer"; }
  /// Runs the effect without healing when a match save is loaded.
  void OnBeforeMainLoadPass(const std::string& guid) override;
  void Start() override;
  /// A step's hit point gain under the factor: the single-precision product, rounded to the
  /// nearest integer with halves to the even neighbour.
  static int ScaledHpChange(int hpChange, float multiplyer);

 private:
  void Apply(bool fromStart);
};

}  // namespace vostamar

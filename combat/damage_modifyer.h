#pragma once
// One step of a damage fold: targets carrying every required tag add `damageAdded` to the sum so
// far and then scale it by `damageMultiplyer`.
#include <span>
#include <vector>

#include "core/tag_manager.h"
#include "engine/content/fields_fwd.h"

namespace vostamar {

class TaggedObject;

struct DamageModifyer {
  std::vector<ETag>
      requiredTags;            ///< Tags the target must carry; empty applies to all. Default none.
  float damageAdded = 0;       ///< Added to the sum before scaling. Default 0.
  float damageMultiplyer = 1;  ///< Scales the sum so far. Default 1.

  static void Describe(eng::Fields<DamageModifyer>& f);

  bool AppliesTo(const TaggedObject& target) const;
  /// sum = (sum + added) × multiplier over the modifiers that apply, in list order, then × final.
  /// Not clamped nor rounded; a negative result heals. 0 without a target.
  static float CalculateDamageOnTarget(const TaggedObject* target,
                                       std::span<const DamageModifyer> modifyers,
                                       float finalDamageMultiplyer);
};

}  // namespace vostamar

/*
 * Reduces a list of modifiers to one damage number for a given target. AppliesTo is the tag
 * filter, and CalculateDamageOnTarget runs the fold over the modifiers it lets through.
 */
#include "combat/damage_modifyer.h"

#include "core/tagged_object.h"
#include "engine/content/fields.h"

namespace vostamar {

void DamageModifyer::Describe(eng::Fields<DamageModifyer>& f) {
  f.Field("requiredTags", &DamageModifyer::requiredTags);
  f.Field("damageAdded", &DamageModifyer::damageAdded);
  f.Field("damageMultiplyer", &DamageModifyer::damageMultiplyer);
}

bool DamageModifyer::AppliesTo(const TaggedObject& target) const {
  for (ETag t : requiredTags)
    if (!target.Contains(t)) return false;
  return true;
}

float DamageModifyer::CalculateDamageOnTarget(const TaggedObject* target,
                                              std::span<const DamageModifyer> modifyers,
                                              float finalDamageMultiplyer) {
  if (!target) return 0;
  float sum = 0;
  // Order matters: add 10, then a step that doubles gives 20, while doubling first gives 0 × 2 +
  // 10 = 10.
  for (const DamageModifyer& m : modifyers)
    if (m.AppliesTo(*target)) sum = (sum + m.damageAdded) * m.damageMultiplyer;
  return sum * finalDamageMultiplyer;
}

}  // namespace vostamar

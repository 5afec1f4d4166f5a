/*
 * Chooses targets by walking the rules in order and returning the first match. The first rule
 * looks for low health, the others for the closest object; the two searches differ in whether
 * range counts.
 */
#include "combat/potion_vial_auto_cast.h"

#include "engine/content/fields.h"
#include "engine/core/transform.h"

namespace vostamar {

void PotionVialAutoCast::Describe(eng::Fields<PotionVialAutoCast>& f) {
  f.template Base<ManualAttack>();
}

TaggedObject* PotionVialAutoCast::FindAttackTarget(bool choosePreferredTargetIfPossible) {
  // A locked target in range comes before every rule, but only when the caller asks for it.
  if (choosePreferredTargetIfPossible)
    if (TaggedObject* locked = PreferredTargetInRange()) return locked;
  const glm::vec3 p = transform().position();
  for (size_t i = 0; i < targetPriorities.size(); ++i) {
    TargetPriority& rule = targetPriorities[i];
    TaggedObject* t = i == 0 ? rule.FindLowestHealthObjectInRange(p, true)
                             : rule.FindClosestTaggedObject(p);
    if (t) return t;
  }
  return nullptr;
}

TaggedObject* PotionVialAutoCast::FindAttackTargetWithInfiniteRange(bool) {
  const glm::vec3 p = transform().position();
  // Starts at 1 to pass over the low-health rule, so with a single rule the result is always null.
  for (size_t i = 1; i < targetPriorities.size(); ++i)
    if (TaggedObject* t = targetPriorities[i].FindClosestTaggedObjectWithoutMaxDistanceCheck(p))
      return t;
  return nullptr;
}

}  // namespace vostamar

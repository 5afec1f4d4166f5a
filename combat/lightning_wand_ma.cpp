#include "combat/lightning_wand_ma.h"

#include <algorithm>

#include "combat/hp.h"
#include "core/tag_manager.h"
#include "core/tagged_object.h"
#include "engine/content/fields.h"
#include "engine/core/transform.h"

namespace vostamar {

void LightningWandMA::Describe(eng::Fields<LightningWandMA>& f) {
  f.template Base<ManualAttack>();
  f.Field("distanceBetweenAttacks", &LightningWandMA::distanceBetweenAttacks);
}

void LightningWandMA::Start() {
  ManualAttack::Start();
  tagManager = TagManager::instance;
}

void LightningWandMA::ChooseTargets(TaggedObject* primary) {
  std::vector<TaggedObject*>& c = possibleAttackTargets;
  c.clear();
  const TagManager* tags = tagManager ? tagManager.get() : TagManager::instance.get();
  if (tags && !targetPriorities.empty()) {
    TargetPriority& rule = targetPriorities.front();
    tags->FindAllTaggedObjectsWithTags(c, rule.mustHaveTags, rule.mayNotHaveTags);
    const glm::vec3 p = transform().position();
    const DistSqr range = rule.RangeSqr();
    std::erase_if(c, [&](const TaggedObject* t) {
      return TagManager::MeasureSQRDistanceToTaggedObject(*t, p) > range;
    });
  }
  // The primary target may come from a later rule or lie beyond the first rule's range; it is
  // struck all the same.
  if (primary && std::find(c.begin(), c.end(), primary) == c.end()) c.push_back(primary);

  const float minSqr = distanceBetweenAttacks * distanceBetweenAttacks;
  for (int i = static_cast<int>(c.size()) - 1; i >= 0; --i) {
    const glm::vec3 at = c[static_cast<size_t>(i)]->transform().position();
    for (int j = static_cast<int>(c.size()) - 1; j >= 0; --j) {
      if (j == i) continue;
      TaggedObject* other = c[static_cast<size_t>(j)];
      if (other == primary) continue;
      if (eng::SqrMagnitude(other->transform().position() - at) >= minSqr) continue;
      c.erase(c.begin() + j);
      if (j < i) --i;  // stay on the same candidate
    }
  }
}

void LightningWandMA::Attack() {
  PlayAttackEffects();
  const eng::Ref<TaggedObject> primary = FindAttackTarget(true);
  if (!primary) return;  // the cooldown stays spent
  lastTargetPos = primary->transform().position();
  onAttack.Invoke();
  ChooseTargets(primary.get());
  // Strikes may destroy candidates: each is checked through a reference before it is struck.
  std::vector<eng::Ref<TaggedObject>> struck(possibleAttackTargets.begin(),
                                             possibleAttackTargets.end());
  for (const eng::Ref<TaggedObject>& r : struck)
    if (TaggedObject* t = r.get())
      if (Hp* hp = t->Hp()) AttackWithWeapon(hp);
}

}  // namespace vostamar

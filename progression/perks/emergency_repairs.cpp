/*
 * Evens out damage among walls on a countdown. Each tick searches the tag registry afresh,
 * averages the missing health, then heals the walls that are worse off than the average and
 * damages those better off. Start has to run first, because it adds the tags that limit the search
 * to standing walls.
 */
#include "progression/perks/emergency_repairs.h"

#include <algorithm>

#include "combat/hp.h"
#include "core/tagged_object.h"
#include "engine/content/fields.h"
#include "engine/core/time.h"
#include "progression/perks/perk_patch.h"

namespace vostamar {

void EmergencyRepairs::Describe(eng::Fields<EmergencyRepairs>& f) {
  f.Field("nextTickIn", &EmergencyRepairs::nextTickIn);
  f.Field("requiredEquippable", &EmergencyRepairs::requiredEquippable);
  f.Field("healthTransfer", &EmergencyRepairs::healthTransfer);
  f.Field("mustHaveTags", &EmergencyRepairs::mustHaveTags);
  f.Field("mayNotHaveTags", &EmergencyRepairs::mayNotHaveTags);
}

void EmergencyRepairs::Start() {
  if (!perk_patch::Equipped(requiredEquippable.get())) {
    eng::Destroy(this);
    return;
  }
  tagManager = TagManager::instance;
  mustHaveTags.push_back(ETag::Wall);
  mustHaveTags.push_back(ETag::AUTO_Alive);
}

void EmergencyRepairs::Update() {
  nextTickIn -= eng::Time::deltaTime();
  if (nextTickIn > 0) return;
  // Reset rather than added to, so a long frame gives one tick and its overshoot is dropped.
  nextTickIn = kTickInterval;
  Tick();
}

void EmergencyRepairs::Tick() {
  walls.clear();
  TagManager* tags = tagManager ? tagManager.get() : TagManager::instance.get();
  if (!tags) return;
  std::vector<TaggedObject*> found;
  tags->FindAllTaggedObjectsWithTags(found, mustHaveTags, mayNotHaveTags);
  std::vector<Hp*> hps;
  for (TaggedObject* t : found)
    if (Hp* hp = t->GetComponent<Hp>()) {
      walls.emplace_back(t);
      hps.push_back(hp);
    }
  // Guards the division by the number of walls below.
  if (hps.empty()) return;
  float missingSum = 0;
  for (Hp* hp : hps) missingSum += hp->maxHp - hp->hp;
  const float averageMissing = missingSum / static_cast<float>(hps.size());
  // The amounts are fixed before any wall changes, so the order of the walls does not matter.
  std::vector<float> amounts;
  // Positive means damage, negative healing. Two walls missing 40 and 0 average 20; at 0.2 the
  // first gets -4 and is healed by 4, the second gets 4 and is damaged by 4.
  for (Hp* hp : hps) amounts.push_back(healthTransfer * (averageMissing - (hp->maxHp - hp->hp)));
  for (size_t i = 0; i < hps.size(); ++i) {
    Hp* hp = hps[i];
    if (amounts[i] > 0) {
      // A wall with 3 hit points gives up at most 2; one at 1 or less gives nothing.
      const float damage = std::min(amounts[i], hp->hp - 1);
      if (damage > 0) hp->TakeDamage(damage, nullptr, false, true);
    } else if (amounts[i] < 0) {
      hp->Heal(-amounts[i]);
    }
  }
}

}  // namespace vostamar

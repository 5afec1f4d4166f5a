/*
 * Boosts the attacks of the towers found at dusk, drains those towers on a timer in Update, and
 * takes the boost back at dawn. Two lists carry this: `taggedObjectsTemp` holds the towers to
 * drain and `boosted_` the attacks to restore. Both are filled only at dusk, so a tower registered
 * later in the night is neither boosted nor drained.
 */
#include "economy/temple_overload.h"

#include "combat/auto_attack.h"
#include "combat/hp.h"
#include "core/tagged_object.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"

namespace vostamar {

void TempleOverload::Describe(eng::Fields<TempleOverload>& f) {
  f.Base<TempleUpgrade>();
  f.Field("healthPercentageLossPerSec", &TempleOverload::healthPercentageLossPerSec);
  f.Field("towerDamageMulti", &TempleOverload::towerDamageMulti);
  f.Field("mayNotHaveTags", &TempleOverload::mayNotHaveTags);
}

void TempleOverload::EnableEffectAtDusk() {
  mustHaveTags = {ETag::Tower, ETag::AUTO_Alive};
  taggedObjectsTemp.clear();
  boosted_.clear();
  if (const TagManager* tags = TagManager::instance.get()) {
    std::vector<TaggedObject*> towers;
    tags->FindAllTaggedObjectsWithTags(towers, mustHaveTags, mayNotHaveTags);
    // The query's raw pointers become refs because the list is used across frames, and a tower
    // destroyed meanwhile must read as none.
    for (TaggedObject* t : towers) taggedObjectsTemp.emplace_back(t);
  }
  effectRunning = true;
  timeTillNextTick = 0;  // the first drain on the night's first frame
  for (const eng::Ref<TaggedObject>& t : taggedObjectsTemp)
    if (TaggedObject* tower = t.get())
      for (AutoAttackTower* attack : tower->GetComponentsInChildren<AutoAttackTower>(true)) {
        attack->damageMultiplyer *= towerDamageMulti;
        boosted_.emplace_back(attack);
      }
}

void TempleOverload::Update() {
  if (!effectRunning) return;
  timeTillNextTick -= eng::Time::deltaTime();
  if (timeTillNextTick > 0) return;
  timeTillNextTick = kTickSeconds;
  for (size_t i = 0; i < taggedObjectsTemp.size(); ++i) {
    TaggedObject* tower = taggedObjectsTemp[i].get();
    if (!tower) continue;
    // For a maximum of 500 a tick deals 0.01 * 2 * 500 = 10. It is a share of the maximum, so the
    // amount does not shrink as the tower weakens.
    if (Hp* hp = tower->Hp())
      hp->TakeDamage(healthPercentageLossPerSec * kTickSeconds * hp->maxHp, nullptr, false, true);
  }
}

void TempleOverload::DisableEffectAtDawn() {
  effectRunning = false;
  SetEnabled(false);
  // Divides just the attacks multiplied at dusk, so `towerDamageMulti` must be nonzero and
  // unchanged since then.
  for (const eng::Ref<AutoAttackTower>& a : boosted_)
    if (AutoAttackTower* attack = a.get()) attack->damageMultiplyer /= towerDamageMulti;
  boosted_.clear();
  std::erase_if(taggedObjectsTemp, [](const eng::Ref<TaggedObject>& t) { return !t; });
}

}  // namespace vostamar

#include "combat/hp.h"

#include <limits>
#include <vector>

#include "core/tagged_object.h"
#include "engine/core/game_object.h"

namespace vostamar {

TaggedObject* Hp::OwnTaggedObject() const { return GetComponent<TaggedObject>(); }

void Hp::Start() {
  hp = maxHp;
  if (TaggedObject* t = OwnTaggedObject()) t->AddTag(ETag::AUTO_Alive);
}

bool Hp::TakeDamage(float amount, TaggedObject* damageComingFrom, bool causedByPlayer,
                    bool invokeFeedbackEvents) {
  if (hp <= 0 || invulnerable) return false;
  if (amount <= 0) {
    Heal(-amount);
    return false;
  }
  hp -= amount;
  if (invokeFeedbackEvents) {
    OnReceiveDamage.Invoke(causedByPlayer);
    OnReceiveDamageDetailed.Invoke(damageComingFrom);
  }
  OnHpChange.Invoke();
  OnHPValueChanged.Invoke(amount);
  if (hp > 0) return false;

  TaggedObject* own = OwnTaggedObject();
  OnKillOrKnockout.Invoke();
  OnKillOrKnockoutDetailed.Invoke(own, damageComingFrom);
  if (getsKnockedOutInsteadOfDying) {
    if (own) {
      own->RemoveTag(ETag::AUTO_Alive);
      own->AddTag(ETag::AUTO_KnockedOutAndHealOnDawn);
    }
  } else {
    eng::Destroy(&gameObject());
  }
  return true;
}

void Hp::Heal(float amount) {
  if (amount <= 0 || hp <= 0) return;
  hp += amount * healingMultiplyer;
  if (hp > maxHp) hp = maxHp;
  OnHpChange.Invoke();
}

void Hp::SetHpTo(float value) {
  hp = value;
  OnHpChange.Invoke();
}

void Hp::KillAllUnitsWithTag(std::span<const ETag> mustHaveTags,
                             std::span<const ETag> mayNotHaveTags) {
  TagManager* tags = TagManager::instance();
  if (!tags) return;
  std::vector<TaggedObject*> found;
  tags->FindAllTaggedObjectsWithTags(found, mustHaveTags, mayNotHaveTags);
  // Refs, because a death destroys objects (and may unregister others) while the list is walked.
  std::vector<eng::Ref<Hp>> targets;
  for (TaggedObject* t : found)
    if (Hp* h = t ? t->GetComponent<Hp>() : nullptr) targets.emplace_back(h);
  for (auto& ref : targets)
    if (Hp* h = ref.get()) h->TakeDamage(std::numeric_limits<float>::max(), nullptr, false, true);
}

void Hp::KillAllEnemyUnits() {
  const ETag must[] = {ETag::EnemyOwned};
  KillAllUnitsWithTag(must, {});
}

void Hp::KillAllPlayerUnits() {
  const ETag must[] = {ETag::PlayerUnit};
  KillAllUnitsWithTag(must, {});
}

}  // namespace vostamar

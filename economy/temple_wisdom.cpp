/*
 * Runs the blessing's night from a list of buildings collected at dusk. The dusk call swaps the
 * coin template and drop height on each building's Hp and raises its coin count, Update drains the
 * same list on a timer, and the dawn call reverses the swap. A building that appears later in the
 * night is not in the list, so it is neither drained nor given extra coins.
 */
#include "economy/temple_wisdom.h"

#include "combat/hp.h"
#include "core/tagged_object.h"
#include "engine/content/fields.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace vostamar {

void TempleWisdom::Describe(eng::Fields<TempleWisdom>& f) {
  f.Base<TempleUpgrade>();
  f.Field("pickupCoin", &TempleWisdom::pickupCoin);
  f.Field("goldForDestroyedBuilding", &TempleWisdom::goldForDestroyedBuilding);
  f.Field("healthPercentageLossPerSec", &TempleWisdom::healthPercentageLossPerSec);
}

void TempleWisdom::EnableEffectAtDusk() {
  effectRunning = true;
  timeTillNextTick = 0;  // the first drain at once
  buildings.clear();
  drops_.clear();
  if (const TagManager* tags = TagManager::instance.get()) {
    std::vector<TaggedObject*> found;
    tags->FindAllTaggedObjectsWithTag(found, ETag::Building);
    for (TaggedObject* t : found) buildings.emplace_back(t);
  }
  for (const eng::Ref<TaggedObject>& b : buildings) {
    TaggedObject* building = b.get();
    Hp* hp = building ? building->Hp() : nullptr;
    if (!hp) continue;
    eng::Log::Info("Applied Gold Effect To Building!", building);
    // The coin count is not stored, because dawn subtracts the same amount again and so keeps
    // other changes made to it overnight.
    drops_.push_back({hp, hp->coin, hp->coinSpawnOffset});
    hp->coin = pickupCoin;
    hp->coinCount += goldForDestroyedBuilding;
    hp->coinSpawnOffset = kCoinSpawnOffset;
  }
}

void TempleWisdom::Update() {
  if (!effectRunning) return;
  timeTillNextTick -= eng::Time::deltaTime();
  if (timeTillNextTick > 0) return;
  timeTillNextTick = kTickSeconds;
  for (size_t i = 0; i < buildings.size(); ++i) {
    TaggedObject* building = buildings[i].get();
    if (!building || building->Contains(ETag::PlayerShrine)) continue;
    // With a share of 0.01 per second and 500 maximum health, a tick takes 0.01 * 2 * 500 = 10.
    if (Hp* hp = building->Hp())
      hp->TakeDamage(healthPercentageLossPerSec * kTickSeconds * hp->maxHp, nullptr, false, true);
  }
}

void TempleWisdom::DisableEffectAtDawn() {
  effectRunning = false;
  for (const Drop& d : drops_)
    if (Hp* hp = d.hp.get()) {
      hp->coinCount -= goldForDestroyedBuilding;
      hp->coin = d.coin;
      hp->coinSpawnOffset = d.coinSpawnOffset;
    }
  drops_.clear();
  buildings.clear();
}

}  // namespace vostamar

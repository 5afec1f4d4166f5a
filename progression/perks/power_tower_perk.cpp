/*
 * Start keeps the component only if the perk is equipped and caches the bonus. From then on Update
 * works at night: it looks up the nearest matching tower at intervals and, every frame, shortens
 * the cooldowns of that tower's active weapons.
 */
#include "progression/perks/power_tower_perk.h"

#include "combat/area_damage/hot_oil_tower.h"
#include "combat/auto_attack.h"
#include "core/tagged_object.h"
#include "engine/content/fields.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "progression/perks/perk_patch.h"

namespace vostamar {

void PowerTowerPerk::Describe(eng::Fields<PowerTowerPerk>& f) {
  f.Field("powerTowerPerk", &PowerTowerPerk::powerTowerPerk);
  f.Field("mustHaveTags", &PowerTowerPerk::mustHaveTags);
  f.Field("mayNotHaveTags", &PowerTowerPerk::mayNotHaveTags);
}

void PowerTowerPerk::Start() {
  if (!perk_patch::Equipped(powerTowerPerk.get())) {
    eng::Destroy(this);
    return;
  }
  tagManager = TagManager::instance;
  // Equipped answers false without a perk manager, so instance() is set here.
  attackSpeedBonus = PerkManager::instance()->powerTower_attackSpeedBonus;
}

void PowerTowerPerk::Update() {
  DayNightCycle* cycle = DayNightCycle::instance.get();
  if (!cycle || cycle->CurrentTimestate() != DayNightCycle::Timestate::Night) return;
  const float dt = eng::Time::deltaTime();
  // The countdown stands still by day, because the return above comes first.
  nextRefreshIn -= dt;
  if (nextRefreshIn <= 0) {
    if (TagManager* tags = tagManager ? tagManager.get() : TagManager::instance.get())
      closestTower = tags->FindClosestTaggedObjectWithTags(transform().position(), mustHaveTags,
                                                           mayNotHaveTags);
    nextRefreshIn = 0.2f;
  }
  TaggedObject* tower = closestTower.get();
  if (!tower) return;
  // Scaling by the frame time makes the gain independent of frame rate: a bonus of 0.5 takes off
  // an extra 0.5 seconds per second.
  for (AutoAttack* a : tower->GetComponentsInChildren<AutoAttack>(false))
    if (a->enabled()) a->ReduceCooldownBy(attackSpeedBonus * dt);
  for (HotOilTower* h : tower->GetComponentsInChildren<HotOilTower>(false))
    if (h->enabled()) h->ReduceCooldownBy(attackSpeedBonus * dt);
}

}  // namespace vostamar

/*
 * Polls a building's health every frame and reacts to the moment it drops across a threshold.
 * Enabling loads the threshold, takes the first health sample and registers for dusk; disabling
 * unregisters. The nightly flag is spent by LastStand and set again at dusk.
 */
#include "progression/perks/last_stand_perk.h"

#include "combat/hp.h"
#include "engine/content/fields.h"
#include "progression/perks/perk_patch.h"

namespace vostamar {

void LastStandPerk::Describe(eng::Fields<LastStandPerk>& f) { f.Field("hp", &LastStandPerk::hp); }

void LastStandPerk::OnEnable() {
  PerkManager* perks = PerkManager::instance();
  if (!perks || !perks->LastStandEquipped()) {
    eng::Destroy(this);
    return;
  }
  Hp* watched = perk_patch::Target(*this, hp, "hp");
  if (!watched) {
    eng::Destroy(this);
    return;
  }
  if (DayNightCycle* cycle = DayNightCycle::instance.get(); cycle && !listening_) {
    cycle->RegisterDaytimeSensitiveObject(this);
    listening_ = true;
  }
  threshhold = perks->lastStandHealthThreshhold;
  // Starting from the current health means a building that is already low does not count as having
  // just fallen.
  healthLast = watched->hp;
  mustHave = {ETag::Tower};
  mayNotHave.clear();
  canStillBeTriggeredTonight = true;
}

void LastStandPerk::OnDisable() {
  if (!listening_) return;
  listening_ = false;
  if (DayNightCycle* cycle = DayNightCycle::instance.get())
    cycle->UnregisterDaytimeSensitiveObject(this);
}

void LastStandPerk::LastStand() {
  Hp::ReviveAllUnitsWithTag(mustHave, mayNotHave, 1.0f);
  canStillBeTriggeredTonight = false;
}

void LastStandPerk::Update() {
  Hp* watched = hp.get();
  if (!watched) return;
  const float now = watched->hp;
  const float max = watched->maxHp;
  // Fires on the crossing only: with a threshold of 0.3 and a maximum of 100, a drop from 35 to 28
  // triggers, a further one from 28 to 20 does not. The max test comes before the divisions it
  // protects.
  if (now < healthLast && max > 0 && now / max <= threshhold && healthLast / max > threshhold &&
      canStillBeTriggeredTonight)
    LastStand();
  healthLast = now;
}

}  // namespace vostamar

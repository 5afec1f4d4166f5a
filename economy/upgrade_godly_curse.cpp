/*
 * Deals the curse damage and keeps the list of victims already cursed, which is emptied at early
 * dusk. Waking publishes the instance, while enabling joins the day/night cycle and sets the hub's
 * flag.
 */
#include "economy/upgrade_godly_curse.h"

#include <algorithm>

#include "combat/hp.h"
#include "economy/player_upgrade_manager.h"
#include "engine/content/fields.h"

namespace vostamar {

eng::Ref<UpgradeGodlyCurse> UpgradeGodlyCurse::instance;

void UpgradeGodlyCurse::Describe(eng::Fields<UpgradeGodlyCurse>& f) {
  f.Field("damagePercentage", &UpgradeGodlyCurse::damagePercentage);
}

void UpgradeGodlyCurse::Awake() { instance = this; }

void UpgradeGodlyCurse::OnEnable() {
  if (DayNightCycle* cycle = DayNightCycle::instance.get(); cycle && !registered_) {
    cycle->RegisterDaytimeSensitiveObject(this);
    registered_ = true;
  }
  if (PlayerUpgradeManager* hub = PlayerUpgradeManager::instance.get()) hub->godlyCurse = true;
}

void UpgradeGodlyCurse::OnDestroy() {
  if (registered_)
    if (DayNightCycle* cycle = DayNightCycle::instance.get())
      cycle->UnregisterDaytimeSensitiveObject(this);
}

void UpgradeGodlyCurse::Damage(Hp* hp) {
  if (!hp || !hp->alive()) return;
  const eng::Ref<Hp> ref(hp);
  if (std::find(damagedHpObjects.begin(), damagedHpObjects.end(), ref) != damagedHpObjects.end())
    return;
  // Listed before the damage is dealt, so a call that comes back here for the same victim during
  // TakeDamage stops at the check above.
  damagedHpObjects.push_back(ref);
  // The share is of maximum health, not current: 0.1 of 200 takes 20 even from a wounded victim.
  hp->TakeDamage(hp->maxHp * damagePercentage, nullptr, false, true);
}

}  // namespace vostamar

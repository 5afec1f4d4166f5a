/*
 * Polls the hero's hit points each frame and, once a knockout has lasted long enough, revives,
 * fires the perk's blast and raises the event, in that order. Start looks up the perks once and
 * fills in missing references, so Update and the getters for wait and share depend on it.
 * Registration with the day cycle brings the sunrise call that makes the quick revival available
 * again; OnDestroy undoes it.
 */
#include "economy/auto_revive.h"

#include <algorithm>

#include "combat/hp.h"
#include "combat/weapon.h"
#include "core/perk_system/perk_manager.h"
#include "core/tag_manager.h"
#include "economy/player_hp_regen.h"
#include "engine/content/fields.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace vostamar {

void AutoRevive::Describe(eng::Fields<AutoRevive>& f) {
  f.Field("playerHpRegen", &AutoRevive::playerHpRegen);
  f.Field("onReviveTrigger", &AutoRevive::onReviveTrigger);
  f.Field("hp", &AutoRevive::hp);
  f.Field("reviveAfterBeingKnockedOutFor", &AutoRevive::reviveAfterBeingKnockedOutFor);
  f.Field("refillHealthForSecs", &AutoRevive::refillHealthForSecs);
  f.Field("quickReviveAvailable", &AutoRevive::quickReviveAvailable);
  f.Field("explosiveRevivalWeapon", &AutoRevive::explosiveRevivalWeapon);
  f.Field("explosiveRevivalPerk", &AutoRevive::explosiveRevivalPerk);
  f.Field("ringOfResurectionPerk", &AutoRevive::ringOfResurectionPerk);
  f.Field("minHealthOnRevive", &AutoRevive::minHealthOnRevive);
}

float AutoRevive::ReviveAfterBeingKnockedOutFor() const {
  return ringOfResurection && quickReviveAvailable ? kQuickReviveAfter
                                                   : reviveAfterBeingKnockedOutFor;
}

// Reads the timer that Update advances: a wait of 20 s with 5 s already spent gives 15.
float AutoRevive::TimeTillRevive() const {
  if (hasBeenKnockedOutFor <= 0) return -1;
  return ReviveAfterBeingKnockedOutFor() - hasBeenKnockedOutFor;
}

// Healing 2 points a second for 10 s on a maximum of 100 gives 0.2. A missing reference or a zero
// maximum counts as no refill, which leaves minHealthOnRevive.
float AutoRevive::NightRevivalShare() const {
  const Hp* h = hp.get();
  const PlayerHpRegen* regen = playerHpRegen.get();
  const float maxHp = h ? h->maxHp : 0;
  const float refill =
      regen && maxHp > 0 ? regen->HealingPerSecond() * refillHealthForSecs / maxHp : 0;
  return std::max(minHealthOnRevive, refill);
}

bool AutoRevive::IsDay() const {
  const DayNightCycle* cycle = dayNightCycle.get();
  return cycle && cycle->CurrentTimestate() == DayNightCycle::Timestate::Day;
}

void AutoRevive::Start() {
  dayNightCycle = DayNightCycle::instance;
  const PerkManager* perks = PerkManager::instance();
  godOfDeathActive = perks && perks->GodOfDeathActive();
  explosiveRevivalActive = PerkManager::IsEquipped(explosiveRevivalPerk);
  // Scales the field itself, so the wait getters need no perk check; the flag can only be true
  // when perks is not null.
  if (godOfDeathActive) reviveAfterBeingKnockedOutFor *= perks->godOfDeath_playerRespawnMultiplyer;
  if (!hp) hp = GetComponentInParent<Hp>();
  if (!playerHpRegen) playerHpRegen = GetComponentInParent<PlayerHpRegen>();
  ringOfResurection = PerkManager::IsEquipped(ringOfResurectionPerk);
  if (DayNightCycle* cycle = dayNightCycle.get(); cycle && !registered_) {
    cycle->RegisterDaytimeSensitiveObject(this);
    registered_ = true;
  }
}

void AutoRevive::OnDestroy() {
  if (registered_)
    if (DayNightCycle* cycle = DayNightCycle::instance.get())
      cycle->UnregisterDaytimeSensitiveObject(this);
}

void AutoRevive::FireExplosiveRevival() {
  if (!explosiveRevivalActive || !explosiveRevivalWeapon) return;
  explosiveRevivalWeapon->Attack(transform().position(), nullptr, glm::vec3(0), nullptr, 1, 1);
}

void AutoRevive::Update() {
  Hp* h = hp.get();
  if (!h) return;
  if (!h->KnockedOut()) {
    // Standing up by whatever cause restarts the wait, so separate knockouts do not add up.
    hasBeenKnockedOutFor = 0;
    return;
  }
  if (IsDay()) {
    // By day the hero stands up at once; this is the frame's one revival, so the night steps
    // below cannot revive it a second time in the dawn's wait (already day) or spend the ring.
    h->Revive(true, 1);
    FireExplosiveRevival();
    onReviveTrigger.Invoke();
    return;
  }
  hasBeenKnockedOutFor += eng::Time::deltaTime();
  const float t = hasBeenKnockedOutFor;
  const bool quick = ringOfResurection && quickReviveAvailable;
  if (t < (quick ? kQuickReviveAfter : reviveAfterBeingKnockedOutFor)) return;
  h->Revive(true, quick ? 1 : NightRevivalShare());
  if (quick) {
    const TagManager::ETag units[] = {TagManager::ETag::PlayerUnit};
    Hp::ReviveAllUnitsWithTag(units, {}, 1);
  }
  FireExplosiveRevival();
  onReviveTrigger.Invoke();
  // Cleared after the event, so its listeners can still see whether the quick revival was
  // available.
  quickReviveAvailable = false;
}

}  // namespace vostamar

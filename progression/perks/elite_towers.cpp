/*
 * Turns a tower's attack bonus on and off around two events. Start subscribes to the slot's
 * upgrades and to the day cycle; an upgrade multiplies the attacks' damage and records each one
 * changed, and the coming sunrise divides the same factor out of those recorded. The flag, the
 * stored factor and the two lists therefore belong together and change only in this pair of
 * methods.
 */
#include "progression/perks/elite_towers.h"

#include "combat/area_damage/hot_oil_tower.h"
#include "combat/auto_attack.h"
#include "economy/build_slot.h"
#include "engine/content/fields.h"
#include "engine/core/log.h"
#include "progression/perks/perk_patch.h"

namespace vostamar {

void EliteTowers::Describe(eng::Fields<EliteTowers>& f) {
  f.Field("eliteModeMarker", &EliteTowers::eliteModeMarker);
  f.Field("intactParent", &EliteTowers::intactParent);
}

void EliteTowers::Start() {
  PerkManager* perks = PerkManager::instance();
  if (!perks || !perks->EliteTowersEquipped()) return;  // inert without the perk
  // The factor is later divided out, so 0 could not be undone. The negated test also rejects NaN,
  // which a plain <= 0 would let through.
  if (!(perks->eliteTowerDamageMultiplyer > 0)) {
    eng::Log::Error("EliteTowers on '" + gameObject().name() + "': the elite damage factor " +
                        std::to_string(perks->eliteTowerDamageMultiplyer) +
                        " is not above 0; the tower never turns elite.",
                    &gameObject());
    return;
  }
  if (!intactParent) return perk_patch::LogMissingTarget(*this, "intactParent");
  if (DayNightCycle* cycle = DayNightCycle::instance.get()) {
    cycle->RegisterDaytimeSensitiveObject(this);
    // Remembered so that OnDestroy unregisters only what was registered here.
    listening_ = true;
  }
  if (BuildSlot* slot = GetComponentInParent<BuildSlot>(true))
    upgradeListener_ = slot->OnUpgrade.Connect(this, [this] { PutIntoEliteMode(); });
  else
    perk_patch::LogMissingTarget(*this, "build slot above it");
}

void EliteTowers::OnDestroy() {
  if (listening_)
    if (DayNightCycle* cycle = DayNightCycle::instance.get())
      cycle->UnregisterDaytimeSensitiveObject(this);
  upgradeListener_ = {};
}

void EliteTowers::PutIntoEliteMode() {
  PerkManager* perks = PerkManager::instance();
  eng::GameObject* attacks = intactParent.get();
  // A second upgrade before sunrise stops here; otherwise the factor would be applied twice and
  // the lists would hold attacks twice.
  if (eliteMode || !perks || !attacks) return;
  eliteMode = true;
  if (eng::GameObject* marker = eliteModeMarker.get()) marker->SetActive(true);
  // Kept as a copy, so the division uses the number that was multiplied in even if the manager's
  // value changes meanwhile.
  appliedFactor_ = perks->eliteTowerDamageMultiplyer;
  for (AutoAttack* a : attacks->GetComponentsInChildren<AutoAttack>(false))
    if (a->enabled()) {
      // With a factor of 1.5, a multiplier of 2 becomes 3, and GoOutOfEliteMode brings it back to
      // 2.
      a->damageMultiplyer *= appliedFactor_;
      boostedAttacks_.emplace_back(a);
    }
  for (HotOilTower* h : attacks->GetComponentsInChildren<HotOilTower>(false))
    if (h->enabled()) {
      h->DamageMultiplyer *= appliedFactor_;
      boostedOil_.emplace_back(h);
    }
}

void EliteTowers::GoOutOfEliteMode() {
  if (!eliteMode) return;
  eliteMode = false;
  if (eng::GameObject* marker = eliteModeMarker.get()) marker->SetActive(false);
  // Attacks destroyed since the boost resolve to null and are skipped.
  for (const eng::Ref<AutoAttack>& ref : boostedAttacks_)
    if (AutoAttack* a = ref.get()) a->damageMultiplyer /= appliedFactor_;
  for (const eng::Ref<HotOilTower>& ref : boostedOil_)
    if (HotOilTower* h = ref.get()) h->DamageMultiplyer /= appliedFactor_;
  boostedAttacks_.clear();
  boostedOil_.clear();
}

}  // namespace vostamar

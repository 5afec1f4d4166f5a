/*
 * Applies what a hit does beyond the weapon's own damage: healing the attacker, slowing or cursing
 * the target, and the blood wand's trades and build-up. Each Effect reacts to a single hit, reads
 * just the arguments it needs and does nothing when the object or manager it depends on is gone.
 * Only the passive blood wand remembers something between hits.
 */
#include "combat/weapon_effects/weapon_effects.h"

#include <algorithm>
#include <cmath>

#include "combat/curse_blast_ma.h"
#include "combat/hp.h"
#include "combat/pathfind_movement.h"
#include "combat/weapon.h"
#include "core/tagged_object.h"
#include "economy/player_movement.h"
#include "economy/player_upgrade_manager.h"
#include "economy/upgrade_godly_curse.h"
#include "engine/content/fields.h"
#include "engine/core/time.h"

namespace vostamar {

namespace {
// Gives null for an attacker that is missing or no longer alive, so the effects built on it skip
// their healing or payment.
Hp* AttackerHp(TaggedObject* attacker) {
  return attacker && attacker->alive() ? attacker->Hp() : nullptr;
}
}  // namespace

void HealthStealWeaponEffect::Describe(eng::Fields<HealthStealWeaponEffect>& f) {
  f.Field("regenTargetHp", &HealthStealWeaponEffect::regenTargetHp);
}

void HealthStealWeaponEffect::Effect(Hp*, TaggedObject*, TaggedObject* attacker, Weapon*, float,
                                     bool, float) {
  if (Hp* hp = AttackerHp(attacker)) hp->Heal(regenTargetHp);
}

void PercentageHealthStealWeaponEffect::Describe(
    eng::Fields<PercentageHealthStealWeaponEffect>& f) {
  f.Field("regenPercentage", &PercentageHealthStealWeaponEffect::regenPercentage);
}

void PercentageHealthStealWeaponEffect::Effect(Hp*, TaggedObject*, TaggedObject* attacker, Weapon*,
                                               float, bool, float damageAmount) {
  // With a share of 0.5, a hit for 30 damage heals 15.
  if (Hp* hp = AttackerHp(attacker)) hp->Heal(regenPercentage * damageAmount);
}

void HealOnKillWeaponEffect::Describe(eng::Fields<HealOnKillWeaponEffect>& f) {
  f.Field("healOnKill", &HealOnKillWeaponEffect::healOnKill);
  f.Field("applyPlayerSelfHealMulti", &HealOnKillWeaponEffect::applyPlayerSelfHealMulti);
}

void HealOnKillWeaponEffect::Effect(Hp*, TaggedObject*, TaggedObject* attacker, Weapon*, float,
                                    bool targetKilled, float) {
  if (!targetKilled) return;
  Hp* hp = AttackerHp(attacker);
  if (!hp) return;
  // The factor is applied to a local copy, so healOnKill keeps its authored value from one kill to
  // the next.
  float amount = healOnKill;
  if (applyPlayerSelfHealMulti && PlayerUpgradeManager::instance)
    amount *= PlayerUpgradeManager::instance->playerHealthRegenerationMultiplyer;
  hp->Heal(amount);
}

void SlowEffect::Describe(eng::Fields<SlowEffect>& f) {
  f.Field("slowDuration", &SlowEffect::slowDuration);
}

void SlowEffect::Effect(Hp* hpHit, TaggedObject*, TaggedObject*, Weapon*, float, bool, float) {
  // A target that did not survive the hit, or has no mover, is left alone.
  if (hpHit && hpHit->alive())
    if (PathfindMovement* mover = hpHit->PathfindMovementOf()) mover->Slow(slowDuration);
}

void GodlyCurseEffect::Effect(Hp* hpHit, TaggedObject*, TaggedObject*, Weapon*, float, bool,
                              float damageAmount) {
  const PlayerUpgradeManager* hub = PlayerUpgradeManager::instance.get();
  if (damageAmount > 0 && hub && hub->godlyCurse)
    if (UpgradeGodlyCurse* curse = UpgradeGodlyCurse::instance.get()) curse->Damage(hpHit);
}

void CurseEffect::Describe(eng::Fields<CurseEffect>& f) {
  f.Field("weaponToDamageEverybody", &CurseEffect::weaponToDamageEverybody);
}

void CurseEffect::Effect(Hp* hpHit, TaggedObject* attacked, TaggedObject*, Weapon*,
                         float damageMultiplyer, bool, float) {
  if (CurseBlastMA* curse = CurseBlastMA::instance.get())
    curse->AddCursedHp(hpHit, weaponToDamageEverybody.get(), attacked, damageMultiplyer);
}

void BloodWandActiveAttEffect::Describe(eng::Fields<BloodWandActiveAttEffect>& f) {
  f.Field("healthToDamageRate", &BloodWandActiveAttEffect::healthToDamageRate);
  f.Field("playerMinHp", &BloodWandActiveAttEffect::playerMinHp);
  f.Field("playerSlow", &BloodWandActiveAttEffect::playerSlow);
}

void BloodWandActiveAttEffect::Effect(Hp* hpHit, TaggedObject*, TaggedObject* attacker, Weapon*,
                                      float, bool, float) {
  // Comes ahead of the checks, so the hero is slowed even by a hit that trades no hit points.
  if (PlayerMovement* mover = PlayerMovement::instance.get()) mover->Slow(playerSlow);
  Hp* hero = AttackerHp(attacker);
  if (!hero || !hpHit || !hpHit->alive() || healthToDamageRate <= 0) return;
  const float spare = hero->hp - hero->maxHp * playerMinHp;
  // The payment is what the target's death would cost, capped by what the hero can spare. A hero
  // at 60 of 100 with playerMinHp 0.1 spares 50; a target at 30 with a rate of 2 costs 15, so x is
  // 15.
  const float x = std::min(hpHit->hp / healthToDamageRate, spare);
  if (x <= 0) return;
  // Small trades still cost the minimum share: with x at 2 and a maximum of 100 the hero is
  // charged 5, while the target's damage keeps following x.
  hero->TakeDamage(std::max(x, kMinimumPaidShare * hero->maxHp), nullptr, false, true);
  // When x was set by the target's health, rate times x equals that health, and the added point
  // carries the damage past it.
  hpHit->TakeDamage(healthToDamageRate * x + 1, nullptr, false, true);
}

// Both are static, so all instances share one target and one multiplier, while lastHitTiming
// belongs to each instance.
eng::Ref<Hp> BloodWandPassiveAttEffect::lastHit;
float BloodWandPassiveAttEffect::dmgMulti = 1;

void BloodWandPassiveAttEffect::Describe(eng::Fields<BloodWandPassiveAttEffect>& f) {
  f.Field("dmgIncreasePerSecond", &BloodWandPassiveAttEffect::dmgIncreasePerSecond);
  f.Field("maxDmgMulti", &BloodWandPassiveAttEffect::maxDmgMulti);
}

void BloodWandPassiveAttEffect::Effect(Hp* hpHit, TaggedObject*, TaggedObject*, Weapon*,
                                       float damageMultiplyer, bool, float damageAmount) {
  const float now = eng::Time::time();
  // The null test comes first because an empty lastHit would otherwise match a null target.
  if (hpHit && lastHit.get() == hpHit) {
    const float elapsed = eng::Clamp(now - lastHitTiming, 0.0f, kMaxElapsed);
    lastHitTiming = now;
    // Growth is exponential in the clamped gap: at 1.05 per second, hits 0.2 seconds apart
    // multiply by about 1.0098 each, and a longer pause counts as 0.22 seconds. The lower bound of
    // 1 keeps the bonus below from turning negative.
    dmgMulti = eng::Clamp(dmgMulti * std::pow(dmgIncreasePerSecond, elapsed), 1.0f, maxDmgMulti);
    // Deals only the part above 1: a multiplier of 1.5 on 20 damage, with damageMultiplyer at 1,
    // adds 10.
    hpHit->TakeDamage(damageMultiplyer * damageAmount * (dmgMulti - 1), nullptr, false, true);
  } else {
    // The first hit on a new target only starts the count and adds no damage.
    lastHit = hpHit;
    dmgMulti = 1;
    lastHitTiming = now;
  }
}

}  // namespace vostamar

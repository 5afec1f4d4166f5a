#pragma once
// The on-hit weapon effects: life steal, healing on a kill, slows, the curse, and the two
// blood-wand mechanics of the hero's weapons.
#include <memory>

#include "combat/weapon_effects/additional_weapon_effect_script.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/object.h"

namespace vostamar {

/// The attacker heals a fixed amount on each hit.
class HealthStealWeaponEffect : public AdditionalWeaponEffectScript {
 public:
  float regenTargetHp = 2;  ///< Hit points healed per hit (2).
  static void Describe(eng::Fields<HealthStealWeaponEffect>& f);
  void Effect(Hp* hpHit, TaggedObject* attacked, TaggedObject* attacker, Weapon* weapon,
              float damageMultiplyer, bool targetKilled, float damageAmount) override;
};

/// The attacker heals a share of the damage dealt.
class PercentageHealthStealWeaponEffect : public AdditionalWeaponEffectScript {
 public:
  float regenPercentage = 0.5f;  ///< Share of the damage healed (0.5).
  static void Describe(eng::Fields<PercentageHealthStealWeaponEffect>& f);
  void Effect(Hp* hpHit, TaggedObject* attacked, TaggedObject* attacker, Weapon* weapon,
              float damageMultiplyer, bool targetKilled, float damageAmount) override;
};

/// The attacker heals when the hit brought the target down.
class HealOnKillWeaponEffect : public AdditionalWeaponEffectScript {
 public:
  float healOnKill = 10;  ///< Hit points healed per kill (10).
  /// Scale the heal by the hero's regeneration factor (false).
  bool applyPlayerSelfHealMulti = false;
  static void Describe(eng::Fields<HealOnKillWeaponEffect>& f);
  void Effect(Hp* hpHit, TaggedObject* attacked, TaggedObject* attacker, Weapon* weapon,
              float damageMultiplyer, bool targetKilled, float damageAmount) override;
};

/// The target's mover is slowed.
class SlowEffect : public AdditionalWeaponEffectScript {
 public:
  float slowDuration = 2;  ///< Seconds of slow (2).
  static void Describe(eng::Fields<SlowEffect>& f);
  void Effect(Hp* hpHit, TaggedObject* attacked, TaggedObject* attacker, Weapon* weapon,
              float damageMultiplyer, bool targetKilled, float damageAmount) override;
};

/// With the godly-curse upgrade, a damaging hit curses its victim once per night.
class GodlyCurseEffect : public AdditionalWeaponEffectScript {
 public:
  void Effect(Hp* hpHit, TaggedObject* attacked, TaggedObject* attacker, Weapon* weapon,
              float damageMultiplyer, bool targetKilled, float damageAmount) override;
};

/// Curses the target through the curse ability; every target already cursed is hurt first.
class CurseEffect : public AdditionalWeaponEffectScript {
 public:
  std::shared_ptr<Weapon> weaponToDamageEverybody;  ///< Hurts the cursed ones on each hit (none).
  static void Describe(eng::Fields<CurseEffect>& f);
  void Effect(Hp* hpHit, TaggedObject* attacked, TaggedObject* attacker, Weapon* weapon,
              float damageMultiplyer, bool targetKilled, float damageAmount) override;
};

/// The hero (the attacker) pays hit points to hurt the target by as much.
class BloodWandActiveAttEffect : public AdditionalWeaponEffectScript {
 public:
  float healthToDamageRate = 1;  ///< Target damage per hit point paid (1).
  float playerMinHp = 0.1f;      ///< Share of the maximum the hero never pays below (0.1).
  float playerSlow = 3;          ///< Seconds the hero is slowed on each hit (3).
  static constexpr float kMinimumPaidShare = 0.05f;  ///< Least share of the maximum paid.
  static void Describe(eng::Fields<BloodWandActiveAttEffect>& f);
  void Effect(Hp* hpHit, TaggedObject* attacked, TaggedObject* attacker, Weapon* weapon,
              float damageMultiplyer, bool targetKilled, float damageAmount) override;
};

/// Repeated hits on one target grow extra damage; switching targets resets it.
class BloodWandPassiveAttEffect : public AdditionalWeaponEffectScript {
 public:
  static eng::Ref<Hp> lastHit;                 ///< The target hit last (none).
  static float dmgMulti;                       ///< The grown multiplier (1).
  float lastHitTiming = 0;                     ///< Scaled time of the last hit (internal).
  float dmgIncreasePerSecond = 1.05f;          ///< Growth per second of hitting (1.05).
  float maxDmgMulti = 10;                      ///< Cap of the multiplier (10).
  static constexpr float kMaxElapsed = 0.22f;  ///< Longest gap a hit counts, seconds.
  static void Describe(eng::Fields<BloodWandPassiveAttEffect>& f);
  void Effect(Hp* hpHit, TaggedObject* attacked, TaggedObject* attacker, Weapon* weapon,
              float damageMultiplyer, bool targetKilled, float damageAmount) override;
};

}  // namespace vostamar

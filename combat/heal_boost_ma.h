#pragma once
// The heal-and-haste ability: for a while another of the hero's attacks (the basic attack) fires
// `attackSpeedBoost` times as often and the hero heals; the boost lasts longer when the hero is
// low on health, and this ability's own cooldown starts only when the boost ends.
#include "combat/manual_attack.h"

namespace vostamar {

class HealBoostMA : public ManualAttack {
 public:
  /// Share of the hero's health at or below which the longer boost applies.
  static constexpr float kLowHealthShare = 0.33f;

  float attackSpeedBoost = 20;  ///< Factor on the boosted attack's rate; 0 or below refused (20).
  eng::Ref<ManualAttack> manualAttackToBoost;  ///< The attack sped up (authored).
  eng::Ref<eng::ParticleSystem> boostParticles;  ///< Emit while the boost lasts (none).
  float attackSpeedDuration = 2;                 ///< Seconds of the boost (2).
  float healthRegenerationPerSecond = 16.66f;    ///< Healing while boosted, hp/s (16.66).
  float attackSpeedDurationWhenLowHealth = 4;    ///< Seconds of the boost when low (4).
  float disableBoostIn = 0;        ///< Seconds of boost left (internal).
  float attackSpeedOriginal = 0;   ///< The boosted attack's own cooldown (internal).
  bool attackSpeedReduced = false;  ///< The boosted attack's cooldown is cut now (internal).
  float cooldownOnAttack = 0;      ///< The cooldown held while boosted (internal).

  static void Describe(eng::Fields<HealBoostMA>& f);
  bool Boosting() const { return disableBoostIn > 0; }
  void Start() override;
  void Update() override;
  void Attack() override;
  const char* typeName() const override { return "HealBoostMA"; }

 private:
  void EndBoost();
};

}  // namespace vostamar

#pragma once
// The shield ability: the hero is invulnerable for `effectDuration` seconds while the axe's
// shield effect shows, and this ability's cooldown starts only when the shield ends. By day the
// hero's invulnerability belongs to the day and night, so the shield clears it only at night.
#include "combat/manual_attack.h"

namespace vostamar {

class BattleAxeShieldFX;

class PlayerShieldMA : public ManualAttack {
 public:
  float effectDuration = 2;   ///< Seconds the shield lasts (2).
  float disableEffectIn = 0;  ///< Seconds of shield left (internal).
  eng::Ref<BattleAxeShieldFX> shieldFX;  ///< The shield effect (authored).
  float cooldownRemember = 0;  ///< The cooldown held while the shield is up (internal).

  static void Describe(eng::Fields<PlayerShieldMA>& f);
  bool ShieldUp() const { return disableEffectIn > 0; }
  void Start() override;
  void Update() override;
  void Attack() override;
  const char* typeName() const override { return "PlayerShieldMA"; }

 private:
  Hp* HeroHp() const;
  bool raised_ = false;  ///< A shield was raised and its end not yet handled.
};

}  // namespace vostamar

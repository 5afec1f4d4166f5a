/*
 * Raises a timed shield that makes the hero invulnerable and holds back its own cooldown. Attack
 * starts the timer and stores the cooldown; Update counts the timer down and later takes the
 * invulnerability off, with raised_ making sure that happens once per shield.
 */
#include "combat/player_shield_ma.h"

#include "combat/hp.h"
#include "economy/player_movement.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "presentation/hero/battle_axe_shield_fx.h"

namespace vostamar {

void PlayerShieldMA::Describe(eng::Fields<PlayerShieldMA>& f) {
  f.template Base<ManualAttack>();
  f.Field("effectDuration", &PlayerShieldMA::effectDuration);
  f.Field("shieldFX", &PlayerShieldMA::shieldFX);
}

void PlayerShieldMA::Start() {
  ManualAttack::Start();
  if (BattleAxeShieldFX* fx = shieldFX.get()) fx->gameObject().SetActive(true);
}

Hp* PlayerShieldMA::HeroHp() const {
  if (const PlayerMovement* mover = PlayerMovement::instance.get())
    if (Hp* hp = mover->HpOf()) return hp;
  return hpPlayer.get();
}

void PlayerShieldMA::Attack() {
  // A press while time is left changes nothing, so the running shield is not prolonged.
  if (disableEffectIn > 0) return;
  disableEffectIn = effectDuration;
  cooldownRemember = cooldown;
  if (Hp* hero = HeroHp()) hero->invulnerable = true;
  raised_ = true;
  if (BattleAxeShieldFX* fx = shieldFX.get()) fx->Play(effectDuration);
}

void PlayerShieldMA::Update() {
  ManualAttack::Update();
  const float dt = eng::Time::deltaTime();
  const bool standing = HeroStanding();
  if (disableEffectIn > 0 && standing) {
    disableEffectIn -= dt;
    // Written after the base update so that the cooldown leaves this frame at its stored value.
    cooldown = cooldownRemember;
  }
  // With a dt of 0.02, a timer at 0.03 drops to 0.01 and already counts as ended.
  const bool endsNow = disableEffectIn > -dt && disableEffectIn <= dt;
  if (raised_ && (endsNow || !standing) && IsNight()) {
    if (Hp* hero = HeroHp()) hero->invulnerable = false;
    raised_ = false;
  }
}

}  // namespace vostamar

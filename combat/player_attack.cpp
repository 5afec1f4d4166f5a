/*
 * Advances the assigned ability once a frame and publishes its cooldown share last, so listeners
 * see the value this frame's tick left behind.
 */
#include "combat/player_attack.h"

#include "combat/hp.h"
#include "combat/manual_attack.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"

namespace vostamar {

void PlayerAttack::Describe(eng::Fields<PlayerAttack>& f) {
  f.Field("hpPlayer", &PlayerAttack::hpPlayer);
  f.Field("attack", &PlayerAttack::attack);
}

void PlayerAttack::AssignManualAttack(ManualAttack* manualAttack) { attack = manualAttack; }

void PlayerAttack::Start() {
  // The search up the parents runs only for an empty reference, so an authored one wins.
  if (!hpPlayer) hpPlayer = GetComponentInParent<Hp>();
}

void PlayerAttack::Update() {
  ManualAttack* ability = attack.get();
  if (!ability) return;
  ability->Tick();
  ability->DisableMarkersIfDead();
  cooldownPercentage = ability->CooldownPercentage();
}

}  // namespace vostamar

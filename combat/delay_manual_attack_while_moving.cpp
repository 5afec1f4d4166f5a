/*
 * Slows or stops another ability's cooldown during walking by adding time to it from outside.
 * Start settles which mover to watch, and Update does nothing while either reference is empty.
 */
#include "combat/delay_manual_attack_while_moving.h"

#include "combat/manual_attack.h"
#include "economy/player_movement.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"

namespace vostamar {

void DelayManualAttackWhileMoving::Describe(eng::Fields<DelayManualAttackWhileMoving>& f) {
  f.Field("manualAttack", &DelayManualAttackWhileMoving::manualAttack);
  f.Field("playerMovement", &DelayManualAttackWhileMoving::playerMovement);
  f.Field("percentage", &DelayManualAttackWhileMoving::percentage);
}

void DelayManualAttackWhileMoving::Start() {
  if (!playerMovement) playerMovement = GetComponentInParent<PlayerMovement>();
  if (!playerMovement) playerMovement = PlayerMovement::instance;
}

void DelayManualAttackWhileMoving::Update() {
  ManualAttack* attack = manualAttack.get();
  const PlayerMovement* mover = playerMovement.get();
  // At percentage 0.5 a frame of 0.02 s adds 0.01 s, so half of the elapsed time still counts.
  if (attack && mover && mover->Moving()) attack->cooldown += eng::Time::deltaTime() * percentage;
}

}  // namespace vostamar

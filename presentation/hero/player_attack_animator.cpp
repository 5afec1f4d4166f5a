#include "presentation/hero/player_attack_animator.h"

#include <cmath>

#include "combat/manual_attack.h"
#include "engine/content/fields.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace vostamar {

void PlayerAttackAnimator::Describe(eng::Fields<PlayerAttackAnimator>& f) {
  f.Field("swingAngle", &PlayerAttackAnimator::swingAngle);
  f.Field("swingDuration", &PlayerAttackAnimator::swingDuration);
}

void PlayerAttackAnimator::Awake() { rest_ = transform().localRotation(); }

void PlayerAttackAnimator::AssignAttack(ManualAttack* newAttack) {
  attack = newAttack;
  onAttack_ = {};
  swingsStarted = 0;
  if (newAttack) onAttack_ = newAttack->onAttack.Connect(this, [this] { StartSwing(); });
}

void PlayerAttackAnimator::StartSwing() {
  ++swingsStarted;
  swingLeft_ = swingDuration > 0 ? swingDuration : 0;
}

void PlayerAttackAnimator::LateUpdate() {
  if (swingLeft_ <= 0) return;
  swingLeft_ -= eng::Time::deltaTime();
  if (swingLeft_ <= 0 || swingDuration <= 0) {
    swingLeft_ = 0;
    transform().SetLocalRotation(rest_);
    return;
  }
  // Out and back: the angle follows half a sine over the swing.
  const float t = 1 - swingLeft_ / swingDuration;
  const float angle = swingAngle * std::sin(t * 3.14159265f);
  transform().SetLocalRotation(rest_ * eng::QuatFromEuler({angle, 0, 0}));
}

}  // namespace vostamar

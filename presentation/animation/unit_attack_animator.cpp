/*
 * Connects an attack's event to one-shot animations, so each shot replays the whole set. The
 * connection is made once in Start, so a unit assigned later is not listened to.
 */
#include "presentation/animation/unit_attack_animator.h"

#include "combat/auto_attack.h"
#include "engine/content/fields.h"
#include "presentation/animation/one_shot_animation.h"

namespace vostamar {

void UnitAttackAnimator::Describe(eng::Fields<UnitAttackAnimator>& f) {
  f.Field("unit", &UnitAttackAnimator::unit);
  f.Field("attackAnimation", &UnitAttackAnimator::attackAnimation);
  f.Field("additionalAttackAnimations", &UnitAttackAnimator::additionalAttackAnimations);
  f.Method("OnAttackExt", &UnitAttackAnimator::OnAttackExt);
}

void UnitAttackAnimator::Start() {
  if (AutoAttack* a = unit.get())
    onAttack_ = a->onAttackTriggered.Connect(this, [this] { OnAttack(); });
}

void UnitAttackAnimator::OnAttack() {
  // Trigger restarts a running animation, so shots closer together than its duration cut the
  // earlier play short.
  if (OneShotAnimationBase* a = attackAnimation.get()) a->Trigger();
  for (const auto& extra : additionalAttackAnimations)
    if (OneShotAnimationBase* a = extra.get()) a->Trigger();
}

}  // namespace vostamar

/*
 * Feeds three animator parameters in different ways: the attack event pushes its trigger as it
 * fires, motion is polled each frame, and the offset is written once at start. Unset references
 * are skipped.
 */
#include "presentation/animation/unit_animator_driver.h"

#include "combat/auto_attack.h"
#include "engine/content/fields.h"
#include "engine/render/animator.h"
#include "presentation/animation/animation_random.h"
#include "presentation/animation/facing.h"

namespace vostamar {

void UnitAnimatorDriver::Describe(eng::Fields<UnitAnimatorDriver>& f) {
  f.Field("animator", &UnitAnimatorDriver::animator);
  f.Field("facer", &UnitAnimatorDriver::facer);
  f.Field("attack", &UnitAnimatorDriver::attack);
}

void UnitAnimatorDriver::Start() {
  if (AutoAttack* a = attack.get())
    onAttack_ = a->onAttackTriggered.Connect(this, [this] {
      // The animator is resolved at each shot, so one assigned or destroyed after Start is
      // handled.
      if (eng::Animator* anim = animator.get()) anim->SetTrigger("Attack");
    });
  if (eng::Animator* anim = animator.get()) anim->SetFloat("Offset", AnimationRandomValue());
}

void UnitAnimatorDriver::Update() {
  eng::Animator* anim = animator.get();
  const RotateForwardToRVOVelocity* f = facer.get();
  if (anim && f) anim->SetBool("Moving", f->IsMoving());
}

}  // namespace vostamar

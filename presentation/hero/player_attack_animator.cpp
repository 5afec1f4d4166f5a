/*
 * Each use of the assigned attack triggers one set of animations at once and starts a coroutine
 * that triggers the second set after a delay. The coroutine's handle is kept so that a new attack
 * can cancel the wait of the one before.
 */
#include "presentation/hero/player_attack_animator.h"

#include "combat/manual_attack.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "presentation/animation/one_shot_animation.h"

namespace vostamar {

namespace {
/// Cooldown animations shorter than this are not worth playing.
constexpr float kShortestCooldownAnimation = 0.1f;
}  // namespace

void PlayerAttackAnimator::Describe(eng::Fields<PlayerAttackAnimator>& f) {
  f.Field("animations", &PlayerAttackAnimator::animations);
  f.Field("cooldownAnimations", &PlayerAttackAnimator::cooldownAnimations);
  f.Field("delayOfCooldownAnimation", &PlayerAttackAnimator::delayOfCooldownAnimation);
}

void PlayerAttackAnimator::AssignAttack(ManualAttack* newAttack) {
  // The old connection is dropped first, so assigning null simply stops listening.
  onAttack_ = {};
  playerAttack = newAttack;
  if (newAttack) onAttack_ = newAttack->onAttack.Connect(this, [this] { TriggerAnimations(); });
}

void PlayerAttackAnimator::TriggerAnimations() {
  if (!gameObject().activeInHierarchy()) return;
  for (const auto& a : animations)
    if (OneShotAnimationBase* anim = a.get()) anim->Trigger();
  // Without this stop, quick attacks would leave several waits pending, each triggering the
  // cooldown animations.
  StopCoroutine(running_);
  running_ = {};
  if (!cooldownAnimations.empty()) running_ = StartCoroutine(DelayedCooldownAnimation());
}

eng::Coroutine PlayerAttackAnimator::DelayedCooldownAnimation() {
  co_await eng::WaitForSeconds(delayOfCooldownAnimation);
  const ManualAttack* attack = playerAttack.get();
  if (!attack) co_return;
  // The attack may be gone after the wait, so it is fetched only now. A cooldown of 1 s with a
  // delay of 0.15 s leaves 0.85 s to fill; one of 0.2 s leaves 0.05 s and plays nothing.
  const float d = attack->Cooldown() - delayOfCooldownAnimation;
  if (!(d > kShortestCooldownAnimation)) co_return;
  for (const auto& a : cooldownAnimations)
    if (OneShotAnimationBase* anim = a.get()) {
      anim->duration = d;
      anim->Trigger();
    }
}

}  // namespace vostamar

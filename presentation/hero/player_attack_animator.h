#pragma once
// The weapon model's attack animation: on every use of the hero's assigned attack it plays its
// one-shot animations, and a little later the cooldown animations stretched over what is left of
// the cooldown (none when 0.1 s or less would be left).
#include <vector>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace vostamar {

class ManualAttack;
class OneShotAnimationBase;

class PlayerAttackAnimator : public eng::Behaviour {
 public:
  std::vector<eng::Ref<OneShotAnimationBase>> animations;          ///< Played at each attack.
  std::vector<eng::Ref<OneShotAnimationBase>> cooldownAnimations;  ///< Played after the delay.
  float delayOfCooldownAnimation = 0.15f;  ///< Seconds from the attack (0.15).
  eng::Ref<ManualAttack> playerAttack;     ///< The assigned attack (internal).

  /// Follows `attack`'s uses; a second call replaces the first attack (one connection only).
  void AssignAttack(ManualAttack* attack);
  /// The attack listener.
  void TriggerAnimations();

  static void Describe(eng::Fields<PlayerAttackAnimator>& f);
  const char* typeName() const override { return "PlayerAttackAnimator"; }

 private:
  eng::Coroutine DelayedCooldownAnimation();
  eng::Connection onAttack_;
  eng::CoroutineHandle running_;
};

}  // namespace vostamar

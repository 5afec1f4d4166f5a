#pragma once
// Plays a unit's one-shot attack animations on each of its shots.
#include <vector>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace vostamar {

class AutoAttack;
class OneShotAnimationBase;

class UnitAttackAnimator : public eng::Behaviour {
 public:
  eng::Ref<AutoAttack> unit;                       ///< The unit's attack.
  eng::Ref<OneShotAnimationBase> attackAnimation;  ///< Optional.
  std::vector<eng::Ref<OneShotAnimationBase>> additionalAttackAnimations;

  /// Triggers `attackAnimation`, then the additional ones in order.
  void OnAttack();
  /// The same, for authored events.
  void OnAttackExt() { OnAttack(); }

  static void Describe(eng::Fields<UnitAttackAnimator>& f);
  void Start() override;
  const char* typeName() const override { return "UnitAttackAnimator"; }

 private:
  eng::Connection onAttack_;
};

}  // namespace vostamar

#pragma once
// The assassins' training castle upgrade: the hero's attacks cool down twice as long, and a
// press timed within a short window of the ready moment shortens the next cooldown (the hero's
// abilities read the window and the factor). Applied once in the component's lifetime.
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace vostamar {

class UpgradeAssassinsTraining : public eng::Behaviour {
 public:
  /// Set when it is enabled; none without the upgrade.
  static eng::Ref<UpgradeAssassinsTraining> instance;

  float autoAttackCooldownDurationMulti = 2;    ///< Factor on the basic attack's cooldown (2).
  float manualAttackCooldownDurationMulti = 2;  ///< Factor on the ability's cooldown (2).
  float activationWindow = 0.5f;  ///< Seconds around the ready moment that count as perfect (0.5).
  float cooldownMultiForPerfectlyTimedAttacks = 0.5f;  ///< Factor on a perfect press's cooldown.

  static void Describe(eng::Fields<UpgradeAssassinsTraining>& f);
  void OnEnable() override;
  const char* typeName() const override { return "UpgradeAssassinsTraining"; }

 private:
  bool applied_ = false;
};

}  // namespace vostamar

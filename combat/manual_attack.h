#pragma once
// The hero's weapon ability, fired by a press of "Interact" with nothing in focus. This least
// version holds the cooldown and the basic-attack flag; the hero's weapons grow it.
#include "engine/core/component.h"
#include "engine/core/event.h"

namespace eng {
template <class T>
class Fields;
}  // namespace eng

namespace vostamar {

class ManualAttack : public eng::Behaviour {
 public:
  float cooldownTime = 1;   ///< Seconds between two uses. Default 1.
  bool autoAttack = false;  ///< The basic attack that fires by itself. Default false.
  eng::Event<> onAttack;    ///< Raised on every use that was not on cooldown.

  static void Describe(eng::Fields<ManualAttack>& f);
  /// Uses the ability unless it is cooling down; answers whether it was used.
  virtual bool TryToAttack();
  /// Seconds until the next use may fire; 0 when ready.
  float CooldownLeft() const;
  const char* typeName() const override { return "ManualAttack"; }

 protected:
  double lastAttackTime_ = -1e9;  ///< Game time of the last use.
};

}  // namespace vostamar

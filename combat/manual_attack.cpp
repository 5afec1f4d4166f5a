#include "combat/manual_attack.h"

#include <algorithm>

#include "engine/content/fields.h"
#include "engine/core/time.h"

namespace vostamar {

void ManualAttack::Describe(eng::Fields<ManualAttack>& f) {
  f.Field("cooldownTime", &ManualAttack::cooldownTime);
  f.Field("autoAttack", &ManualAttack::autoAttack);
  f.Field("onAttack", &ManualAttack::onAttack);
  f.Method("TryToAttack", &ManualAttack::TryToAttack);
}

float ManualAttack::CooldownLeft() const {
  return std::max(0.0f, static_cast<float>(lastAttackTime_ + cooldownTime - eng::Time::timeAsDouble()));
}

bool ManualAttack::TryToAttack() {
  if (CooldownLeft() > 0) return false;
  lastAttackTime_ = eng::Time::timeAsDouble();
  onAttack.Invoke();
  return true;
}

}  // namespace vostamar

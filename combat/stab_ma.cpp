#include "combat/stab_ma.h"

#include "engine/content/fields.h"

namespace vostamar {

void StabMA::Describe(eng::Fields<StabMA>& f) {
  f.template Base<ManualAttack>();
  f.Field("maximumCooldownTime", &StabMA::maximumCooldownTime);
  f.Field("minimumCooldownPercentage", &StabMA::minimumCooldownPercentage);
}

}  // namespace vostamar

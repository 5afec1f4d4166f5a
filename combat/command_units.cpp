#include "combat/command_units.h"

#include "engine/content/fields.h"

namespace vostamar {

eng::Ref<CommandUnits> CommandUnits::instance;

void CommandUnits::Describe(eng::Fields<CommandUnits>& f) {
  f.Field("commanderUnitMoveSpeedMulti", &CommandUnits::commanderUnitMoveSpeedMulti);
  f.Field("commanderHoldHealthMulti", &CommandUnits::commanderHoldHealthMulti);
  f.Field("commanderHoldDamageMulti", &CommandUnits::commanderHoldDamageMulti);
}

void CommandUnits::Awake() { instance = eng::Ref<CommandUnits>(this); }

}  // namespace vostamar

#pragma once
// The hero's command of the player's units: gathering them, leading them, placing them as their
// new home, holding position, and the commander upgrade's factors on commanded units.
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace vostamar {

class CommandUnits : public eng::Behaviour {
 public:
  /// The one instance, set when it wakes.
  static eng::Ref<CommandUnits> instance;

  /// Speed factor of commanded units with the commander upgrade. Default 1.6.
  float commanderUnitMoveSpeedMulti = 1.6f;
  /// Hit-point factor of holding units with the commander upgrade. Default 1.2.
  float commanderHoldHealthMulti = 1.2f;
  /// Damage factor of holding units with the commander upgrade. Default 1.2.
  float commanderHoldDamageMulti = 1.2f;

  static void Describe(eng::Fields<CommandUnits>& f);

  void Awake() override;
  const char* typeName() const override { return "CommandUnits"; }
};

}  // namespace vostamar

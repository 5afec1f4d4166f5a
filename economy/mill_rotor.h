#pragma once
// The mill's sails: by day they speed up to full speed, at night they slow to a stop, turning
// about the rotor's own vertical axis.
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace vostamar {

class DayNightCycle;

class MillRotor : public eng::Behaviour {
 public:
  float rotationSpeed = 90;  ///< Full speed, degrees per second (90).
  float acceleration = 10;   ///< Speed change, degrees per second squared (10).
  float currentSpeed = 0;    ///< Degrees per second now.
  eng::Ref<DayNightCycle> daynight;  ///< The level's cycle (found when none).

  static void Describe(eng::Fields<MillRotor>& f);
  void Update() override;
  const char* typeName() const override { return "MillRotor"; }
};

}  // namespace vostamar

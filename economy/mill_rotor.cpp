/*
 * Moves currentSpeed toward its limit by acceleration times the frame time and then turns the
 * sails by that speed, so with the default values a full start takes 9 seconds.
 */
#include "economy/mill_rotor.h"

#include <algorithm>

#include "core/day_night_cycle.h"
#include "engine/content/fields.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace vostamar {

void MillRotor::Describe(eng::Fields<MillRotor>& f) {
  f.Field("rotationSpeed", &MillRotor::rotationSpeed);
  f.Field("acceleration", &MillRotor::acceleration);
  f.Field("currentSpeed", &MillRotor::currentSpeed);
  f.Field("daynight", &MillRotor::daynight);
}

void MillRotor::Update() {
  // Looked up again each frame until a cycle exists; until then the sails run as by day.
  if (!daynight) daynight = DayNightCycle::instance;
  const DayNightCycle* cycle = daynight.get();
  const float dt = eng::Time::deltaTime();
  if (cycle && cycle->CurrentTimestate() == DayNightCycle::Timestate::Night)
    currentSpeed = std::max(0.0f, currentSpeed - acceleration * dt);
  else
    currentSpeed = std::min(rotationSpeed, currentSpeed + acceleration * dt);
  transform().Rotate({0, currentSpeed * dt, 0});
}

}  // namespace vostamar

// The mill's rotor: up to full speed over 9 s by day, down to a stop over 9 s at night.
#include "economy/mill_rotor.h"

#include <gtest/gtest.h>

#include "core/day_night_cycle.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace vostamar {
namespace {

TEST(MillRotor, RampsUpOverNineSecondsByDayAndDownOverNineAtNight) {
  eng::EngineHarness h(1.0f / 50.0f);
  auto* cycle = h.scene().CreateGameObject("Cycle")->AddComponent<DayNightCycle>();
  MillRotor* rotor = h.scene().CreateGameObject("Rotor")->AddComponent<MillRotor>();
  // Half of the 9 s ramp gives half of the full 90 degrees per second. The next 4.6 s bring the
  // total to 9.1 s, just past the end, so the speed must stop at exactly 90.
  h.StepSeconds(4.5f);
  EXPECT_NEAR(rotor->currentSpeed, 45, 0.5f);
  h.StepSeconds(4.6f);
  EXPECT_FLOAT_EQ(rotor->currentSpeed, 90) << "full speed after 9 s";
  const float before = rotor->transform().localEulerAngles().y;
  h.Step();
  // Adding 360 before the remainder handles a wrap: from 359 to 0.8 degrees still counts as 1.8,
  // which is 90 / 50 for one frame.
  EXPECT_NEAR(std::fmod(rotor->transform().localEulerAngles().y - before + 360.0f, 360.0f),
              90.0f / 50.0f, 0.01f)
      << "it turns about its vertical axis";
  cycle->currentTimestate = DayNightCycle::Timestate::Night;
  h.StepSeconds(8.9f);
  EXPECT_GT(rotor->currentSpeed, 0);
  h.StepSeconds(0.2f);
  EXPECT_FLOAT_EQ(rotor->currentSpeed, 0) << "stopped after 9 s";
}

}  // namespace
}  // namespace vostamar

// The countdown's clock text and when it shows.
#include "menus/hud/day_countdown_ui.h"

#include <gtest/gtest.h>

#include "core/day_night_cycle.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"

namespace vostamar {
namespace {

// Fractions are cut, not rounded: 75.9 is one minute and 15 seconds, and 59.99 stays at 0:59.
// Negative time clamps to zero, and only the seconds are padded to two digits.
TEST(DayCountdownUI, FormatTimeShowsWholeMinutesAndSeconds) {
  struct Row {
    float seconds;
    const char* shown;
  } rows[] = {{75.9f, "1:15"}, {59.99f, "0:59"}, {-3, "0:00"}, {0, "0:00"},
              {600, "10:00"},  {61, "1:01"}};
  for (const Row& r : rows) EXPECT_EQ(DayCountdownUI::FormatTime(r.seconds), r.shown) << r.seconds;
}

TEST(DayCountdownUI, ShowsOnlyWhileThePhaseIsAutomated) {
  eng::EngineHarness h;
  DayNightCycle* cycle;
  DayCountdownUI* clock;
  eng::GameObject* parent;
  eng::Text* text;
  {
    // The batch closes with this scope, after the clock's references are set and before the first
    // step.
    eng::ActivationBatch batch(h.engine());
    cycle = h.scene().CreateGameObject("Cycle")->AddComponent<DayNightCycle>();
    parent = h.scene().CreateGameObject("Countdown");
    clock = parent->AddComponent<DayCountdownUI>();
    text = h.scene().CreateGameObject("Clock", &parent->transform())->AddComponent<eng::Text>();
    // The toggled object is a child, so hiding it leaves the clock's own object active and able to
    // show it again.
    eng::GameObject* shown = h.scene().CreateGameObject("Shown", &parent->transform());
    clock->parentToToggle = shown;
    clock->clockText = text;
  }
  h.Step();
  EXPECT_FALSE(clock->parentToToggle->activeSelf());
  cycle->automatedDaytime = true;
  cycle->remainingAutoDayTime = 75.9f;
  h.Step();
  EXPECT_TRUE(clock->parentToToggle->activeSelf());
  EXPECT_EQ(text->text, "1:15");
  // The day flag stays on from here, so 0:05 proves that the clock reads the night's remaining
  // time.
  cycle->currentTimestate = DayNightCycle::Timestate::Night;  // a night that ends by itself
  cycle->automatedNighttime = true;
  cycle->remainingAutoNightTime = 5;
  h.Step();
  EXPECT_EQ(text->text, "0:05");
  // Only the current phase's flag counts: the day is still automated, yet the countdown hides.
  cycle->automatedNighttime = false;
  h.Step();
  EXPECT_FALSE(clock->parentToToggle->activeSelf());
}

}  // namespace
}  // namespace vostamar

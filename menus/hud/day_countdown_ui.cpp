/*
 * Mirrors the automatic phase timer onto the HUD. Each frame picks the day or the night pair of
 * flag and remaining time from the cycle, shows or hides the parent by the flag, and writes the
 * time through FormatTime while the phase runs by itself. Without a cycle the frame changes
 * nothing on screen.
 */
#include "menus/hud/day_countdown_ui.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "core/day_night_cycle.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"

namespace vostamar {

void DayCountdownUI::Describe(eng::Fields<DayCountdownUI>& f) {
  f.Field("parentToToggle", &DayCountdownUI::parentToToggle);
  f.Field("clockText", &DayCountdownUI::clockText);
}

std::string DayCountdownUI::FormatTime(float timeInSeconds) {
  // Not-a-number and negative times count as 0; a huge one is held at the int range.
  const double t = std::isnan(timeInSeconds) ? 0.0 : std::max(0.0, double(timeInSeconds));
  // Bounded before the cast, as converting a double beyond the integer's range is undefined; 125.9
  // becomes 125 and prints as 2:05.
  const long long s = static_cast<long long>(
      std::min(std::floor(t), double(std::numeric_limits<int>::max())));
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%lld:%02lld", s / 60, s % 60);
  return buffer;
}

void DayCountdownUI::Start() { dayNightCycle = DayNightCycle::instance; }

void DayCountdownUI::Update() {
  if (!dayNightCycle) dayNightCycle = DayNightCycle::instance;
  const DayNightCycle* cycle = dayNightCycle.get();
  if (!cycle) return;
  const bool day = cycle->currentTimestate == DayNightCycle::Timestate::Day;
  const bool automated = day ? cycle->automatedDaytime : cycle->automatedNighttime;
  const float remaining = day ? cycle->remainingAutoDayTime : cycle->remainingAutoNightTime;
  // Toggled ahead of the return below, so that a phase that does not end by itself hides the
  // clock.
  if (eng::GameObject* parent = parentToToggle.get(); parent && parent->activeSelf() != automated)
    parent->SetActive(automated);
  if (!automated) return;
  if (eng::Text* text = clockText.get()) {
    std::string shown = FormatTime(remaining);
    if (text->text != shown) text->SetText(std::move(shown));
  }
}

}  // namespace vostamar

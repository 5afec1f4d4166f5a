/*
 * Serves the current moment and the local date from one replaceable clock function, or from the
 * system clock while none is set.
 */
#include "engine/services/wall_clock.h"

#include <ctime>

namespace eng {
namespace {
std::function<WallClock::TimePoint()>& TestClock() {
  static std::function<WallClock::TimePoint()> clock;
  return clock;
}
}  // namespace

WallClock::TimePoint WallClock::Now() {
  auto& clock = TestClock();
  return clock ? clock() : std::chrono::system_clock::now();
}

CalendarDate WallClock::LocalToday() {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(Now());
  std::tm local{};
  localtime_r(&seconds, &local);
  // tm_year counts from 1900 and tm_mon from 0: 124 and 0 give 2024 and 1.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

void WallClock::SetForTesting(std::function<TimePoint()> clock) { TestClock() = std::move(clock); }

}  // namespace eng

#pragma once
// The calendar time of the machine, behind one seam so tests can set the date: UTC moments and
// the local calendar date. Game logic reads the clock through here, never from the system.
#include <chrono>
#include <functional>

namespace eng {

struct CalendarDate {
  int year = 1;
  int month = 1;  ///< 1..12
  int day = 1;    ///< 1..31
  friend auto operator<=>(const CalendarDate&, const CalendarDate&) = default;
};

class WallClock {
 public:
  using TimePoint = std::chrono::system_clock::time_point;
  /// The current moment (UTC).
  static TimePoint Now();
  /// Today in the machine's local time zone.
  static CalendarDate LocalToday();
  /// Replaces the clock (tests); null restores the system clock. The local date follows it.
  static void SetForTesting(std::function<TimePoint()> clock);
};

}  // namespace eng

#pragma once
// A level-scripting helper: raises its authored event once, at the start of a given day of the
// match (day 1 is the first day; day n begins at the dawn after night n - 1). The day is read
// from the spawner's night count, so a resumed match raises it on the same day.
#include "core/day_night_cycle.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/event.h"

namespace vostamar {

class DayEvent : public eng::Behaviour, public DayNightCycle::IDaytimeSensitive {
 public:
  int day = 2;         ///< The day whose start raises the event. Default 2.
  eng::Event<> onDay;  ///< Raised once, at the start of that day.

  static void Describe(eng::Fields<DayEvent>& f);
  const char* typeName() const override { return "DayEvent"; }

  void Start() override;
  void OnDestroy() override;
  void OnDuskEarly() override {}
  void OnDusk() override {}
  void OnDawn_AfterSunrise() override { Check(); }
  void OnDawn_BeforeSunrise() override {}

 private:
  void Check();
  bool raised_ = false;
  bool registered_ = false;
};

}  // namespace vostamar

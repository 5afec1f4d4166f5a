/*
 * Raises onDay in the first daytime Check that finds the set day reached, be it from Start or
 * after a sunrise.
 */
#include "waves/day_event.h"

#include "engine/content/fields.h"
#include "waves/enemy_spawner.h"

namespace vostamar {

void DayEvent::Describe(eng::Fields<DayEvent>& f) {
  f.Field("day", &DayEvent::day);
  f.Field("onDay", &DayEvent::onDay);
}

void DayEvent::Start() {
  if (DayNightCycle* cycle = DayNightCycle::instance.get()) {
    cycle->RegisterDaytimeSensitiveObject(this);
    registered_ = true;
  }
  Check();
}

void DayEvent::OnDestroy() {
  if (!registered_) return;
  if (DayNightCycle* cycle = DayNightCycle::instance.get())
    cycle->UnregisterDaytimeSensitiveObject(this);
}

void DayEvent::Check() {
  if (raised_) return;
  const bool night = DayNightCycle::instance &&
                     DayNightCycle::instance->currentTimestate == DayNightCycle::Timestate::Night;
  // By day, nights played + 1 is the day; night n is played before day n + 1.
  const int today = (EnemySpawner::instance ? EnemySpawner::instance->wavenumber + 1 : 0) + 1;
  // The test is "not before day", so a match that starts later than the set day raises the event
  // at once. After one night, wavenumber 0 gives day 2.
  if (night || today < day) return;
  raised_ = true;
  onDay.Invoke();
}

}  // namespace vostamar

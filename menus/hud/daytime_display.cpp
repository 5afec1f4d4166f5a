/*
 * Each frame writes "Day" or "Night" from the current cycle into the label; SetText runs only when
 * the word differs, and without a cycle the old word stays.
 */
#include "menus/hud/daytime_display.h"

#include "core/day_night_cycle.h"
#include "engine/content/fields.h"
#include "engine/ui/graphic.h"

namespace vostamar {

void DaytimeDisplay::Describe(eng::Fields<DaytimeDisplay>& f) {
  f.Field("display", &DaytimeDisplay::display);
}

void DaytimeDisplay::Update() {
  const DayNightCycle* cycle = DayNightCycle::instance.get();
  eng::Text* text = display.get();
  if (!cycle || !text) return;
  const char* name =
      cycle->currentTimestate == DayNightCycle::Timestate::Day ? "Day" : "Night";
  if (text->text != name) text->SetText(name);
}

}  // namespace vostamar

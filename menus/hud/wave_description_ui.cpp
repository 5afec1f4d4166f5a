/*
 * Keeps one panel in step with the day cycle: Start registers for the cycle's callbacks, these
 * call Show, and OnDestroy unregisters from the same cycle.
 */
#include "menus/hud/wave_description_ui.h"

#include "engine/content/fields.h"
#include "engine/core/game_object.h"

namespace vostamar {

void WaveDescriptionUI::Describe(eng::Fields<WaveDescriptionUI>& f) {
  f.Field("waveDescriptionPanel", &WaveDescriptionUI::waveDescriptionPanel);
}

void WaveDescriptionUI::Start() {
  DayNightCycle* cycle = DayNightCycle::instance.get();
  if (!cycle) return;
  cycle->RegisterDaytimeSensitiveObject(this);
  registeredWith_ = cycle;
  // The dawn callback may have passed before this component started, so daytime is checked once
  // here. In any other state the panel is left as it was.
  if (cycle->currentTimestate == DayNightCycle::Timestate::Day) Show(true);
}

void WaveDescriptionUI::OnDestroy() {
  if (DayNightCycle* cycle = registeredWith_.get()) cycle->UnregisterDaytimeSensitiveObject(this);
}

void WaveDescriptionUI::Show(bool shown) {
  eng::GameObject* panel = waveDescriptionPanel.get();
  if (panel && panel->activeSelf() != shown) panel->SetActive(shown);
}

}  // namespace vostamar

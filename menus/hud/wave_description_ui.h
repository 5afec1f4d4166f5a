#pragma once
// The wave description panel of the level HUD: shown by day, hidden at dusk.
#include "core/day_night_cycle.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
}

namespace vostamar {

class WaveDescriptionUI : public eng::Behaviour, public DayNightCycle::IDaytimeSensitive {
 public:
  eng::Ref<eng::GameObject> waveDescriptionPanel;  ///< Shown by day.

  static void Describe(eng::Fields<WaveDescriptionUI>& f);
  const char* typeName() const override { return "WaveDescriptionUI"; }
  void Start() override;
  void OnDestroy() override;

  void OnDuskEarly() override {}
  void OnDusk() override { Show(false); }
  void OnDawn_AfterSunrise() override { Show(true); }
  void OnDawn_BeforeSunrise() override {}

 private:
  void Show(bool shown);
  eng::Ref<DayNightCycle> registeredWith_;
};

}  // namespace vostamar

#pragma once
// The last stand perk, watching a vital building's hit points: the first time in a night they
// fall to the threshold, every tower is revived at full health. The trigger is armed again at
// each dusk.
#include <vector>

#include "core/day_night_cycle.h"
#include "core/tag_manager.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace vostamar {

class Hp;

class LastStandPerk : public eng::Behaviour, public DayNightCycle::IDaytimeSensitive {
 public:
  using ETag = TagManager::ETag;
  eng::Ref<Hp> hp;                         ///< The watched hit points (authored).
  float healthLast = 0;                    ///< Their health at the last frame (run-time).
  float threshhold = 0;                    ///< Fraction of the maximum that triggers (run-time).
  std::vector<ETag> mustHave;              ///< Tags of the revived objects (run-time).
  std::vector<ETag> mayNotHave;            ///< Tags the revived objects lack (run-time).
  bool canStillBeTriggeredTonight = true;  ///< The trigger is armed (run-time).

  static void Describe(eng::Fields<LastStandPerk>& f);
  const char* typeName() const override { return "LastStandPerk"; }

  /// Revives every tower at full health and uses up tonight's trigger.
  void LastStand();

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnDuskEarly() override {}
  void OnDusk() override { canStillBeTriggeredTonight = true; }
  void OnDawn_AfterSunrise() override {}
  void OnDawn_BeforeSunrise() override {}

 private:
  bool listening_ = false;
};

}  // namespace vostamar

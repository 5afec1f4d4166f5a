#pragma once
// The elite towers perk, on a tower: each upgrade makes the tower elite until the next sunrise;
// an elite tower hits harder and shows its marker. The bonus is taken back from exactly the
// attacks that got it, so a tower knocked out meanwhile or switched to other attacks by a second
// upgrade never keeps or compounds it.
#include <vector>

#include "core/day_night_cycle.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
}

namespace vostamar {

class AutoAttack;
class HotOilTower;

class EliteTowers : public eng::Behaviour, public DayNightCycle::IDaytimeSensitive {
 public:
  bool eliteMode = false;                     ///< The tower is elite now (run-time).
  eng::Ref<eng::GameObject> eliteModeMarker;  ///< Shown while elite.
  eng::Ref<eng::GameObject> intactParent;     ///< Holds the tower's attacks (authored).

  static void Describe(eng::Fields<EliteTowers>& f);
  const char* typeName() const override { return "EliteTowers"; }

  /// Makes the tower elite (no change when it already is): every active attack below
  /// intactParent hits harder by the perk's factor.
  void PutIntoEliteMode();
  /// Back to normal (no change when it is not elite): the attacks made stronger lose the factor.
  void GoOutOfEliteMode();

  void Start() override;
  void OnDestroy() override;
  void OnDuskEarly() override {}
  void OnDusk() override {}
  void OnDawn_AfterSunrise() override {}
  void OnDawn_BeforeSunrise() override { GoOutOfEliteMode(); }

 private:
  bool listening_ = false;
  float appliedFactor_ = 1;
  std::vector<eng::Ref<AutoAttack>> boostedAttacks_;
  std::vector<eng::Ref<HotOilTower>> boostedOil_;
  eng::Connection upgradeListener_;
};

}  // namespace vostamar

#pragma once
// The godly-curse castle upgrade: the hero's hits curse each victim once per night for a share
// of its maximum hit points.
#include <vector>

#include "core/day_night_cycle.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace vostamar {

class Hp;

class UpgradeGodlyCurse : public eng::Behaviour, public DayNightCycle::IDaytimeSensitive {
 public:
  /// Set when it wakes; none without the upgrade.
  static eng::Ref<UpgradeGodlyCurse> instance;

  float damagePercentage = 0;  ///< Share of the victim's maximum hit points (authored; 0).
  std::vector<eng::Ref<Hp>> damagedHpObjects;  ///< Cursed tonight (internal).

  static void Describe(eng::Fields<UpgradeGodlyCurse>& f);
  /// Curses `hp` unless it was cursed tonight.
  void Damage(Hp* hp);
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;
  void OnDuskEarly() override { damagedHpObjects.clear(); }
  void OnDusk() override {}
  void OnDawn_AfterSunrise() override {}
  void OnDawn_BeforeSunrise() override {}
  const char* typeName() const override { return "UpgradeGodlyCurse"; }

 private:
  bool registered_ = false;
};

}  // namespace vostamar

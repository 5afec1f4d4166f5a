#pragma once
// The empire castle upgrade: when bought, it scales melee damage, both resistances and the
// castle's towers once; at every dusk after that the four global factors follow the gold the
// hero holds (1000 gold doubles them, none leaves them), replacing the previous dusk's factor.
// It joins the day/night cycle once in its lifetime, leaves it when destroyed, and does nothing
// while disabled.
#include <string>

#include "core/day_night_cycle.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"

namespace vostamar {

class EmpireUpgrade : public eng::Behaviour, public DayNightCycle::IDaytimeSensitive {
 public:
  static constexpr int kDefaultGoldToDoublePower = 1000;

  int goldToDoublePower = kDefaultGoldToDoublePower;  ///< Gold that doubles the factors (1000).
  float towerDamageMultiplyer = 1;         ///< Factor on the castle's towers (1).
  float meleeDamageMultiplyer = 1;         ///< Factor on melee damage (1).
  float universalResistanceMultiplyer = 1;  ///< Factor on both resistances (1).
  float currentlyAppliedMultiplyer = 1;    ///< The gold factor in effect (internal).
  int lastRememberedGoldBalance = -1;      ///< The balance it was set for (internal).

  static void Describe(eng::Fields<EmpireUpgrade>& f);

  /// The gold that doubles: the authored one, or the default when it is 0 or below (logged).
  int GoldToDoublePower() const;
  /// An authoring fault of the object, or empty.
  std::string AuthoringProblem() const;

  void OnDuskEarly() override {}
  void OnDusk() override;
  void OnDawn_AfterSunrise() override {}
  void OnDawn_BeforeSunrise() override {}

  void OnEnable() override;
  void OnDestroy() override;
  const char* typeName() const override { return "EmpireUpgrade"; }

 private:
  void ScaleTowers();
  bool applied_ = false;
  bool registered_ = false;
};

}  // namespace vostamar

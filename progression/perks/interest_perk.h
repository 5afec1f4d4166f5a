#pragma once
// The interest perk: at each dusk the hero earns a coin for every started few coins held.
#include <memory>

#include "core/day_night_cycle.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace vostamar {

class Equippable;

class InterestPerk : public eng::Behaviour, public DayNightCycle::IDaytimeSensitive {
 public:
  /// The perk's component in a match where it is equipped; none elsewhere.
  static eng::Ref<InterestPerk> instance;
  std::shared_ptr<Equippable> requiredEquippable;  ///< The perk item that enables the component.
  int interestForEach = 3;                         ///< Coins held per coin of interest. Default 3.
  int maximumInterest = 20;                        ///< Most coins paid at one dusk. Default 20.

  static void Describe(eng::Fields<InterestPerk>& f);
  const char* typeName() const override { return "InterestPerk"; }
  void Awake() override { instance = this; }
  /// Listens for dusk when the perk is equipped; otherwise removes itself.
  void Start() override;
  void OnDestroy() override;
  void OnDuskEarly() override {}
  /// Pays the interest on the hero's balance.
  void OnDusk() override;
  void OnDawn_AfterSunrise() override {}
  void OnDawn_BeforeSunrise() override {}

  /// The interest on a coin balance at the next dusk: 0 unless the perk is equipped, else
  /// min(maximumInterest, ceil(balance / interestForEach)). An authored interestForEach of 0 or
  /// below pays nothing (warned once).
  int InterestAmount(int coinBalance);
  /// The interest on the hero's balance (0 without a hero).
  int InterestAmount();

 private:
  bool warnedBadDivisor_ = false;
  bool listening_ = false;
};

}  // namespace vostamar

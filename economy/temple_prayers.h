#pragma once
// Prayers: from the purchase to the next sunrise every shrine gathers experience and strikes
// from `rangeMulti` times as far, at the price of one day's shrine income (the shrines' slots
// pay nothing at the purchase day's dawn, and are knocked out for the next one).
#include <vector>

#include "economy/temple_upgrade.h"
#include "engine/core/coroutine.h"

namespace vostamar {

class AutoAttack;
class Shrine;

class TemplePrayers : public TempleUpgrade {
 public:
  float rangeMulti = 1.5f;                ///< Factor on the shrines' reach (1.5).
  std::vector<eng::Ref<Shrine>> shrines;  ///< Every shrine of the scene, found at purchase.

  static void Describe(eng::Fields<TemplePrayers>& f);
  void EnableEffectAtPurchase() override;
  void EnableEffectAtDusk() override;
  void DisableEffectAtDawn() override;
  const char* typeName() const override { return "TemplePrayers"; }

 private:
  eng::Coroutine KnockOutShrinesLater();
  std::vector<eng::Ref<AutoAttack>> widened_;
};

}  // namespace vostamar

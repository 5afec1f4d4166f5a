#pragma once
// The burst ability: one press fires `consecutiveBursts` shots `shortCooldownTime` apart, then
// the full cooldown runs.
#include "combat/manual_attack.h"

namespace vostamar {

class FalcionMA : public ManualAttack {
 public:
  float shortCooldownTime = 0.2f;  ///< Seconds between the shots of a burst (0.2).
  int consecutiveBursts = 5;       ///< Shots per burst; 0 or below is refused at start (5).
  int attackNr = 0;                ///< Shots fired so far (internal).

  static void Describe(eng::Fields<FalcionMA>& f);
  bool BurstUnderWay() const { return attackNr % consecutiveBursts != 0; }
  void Start() override;
  void Update() override;
  void Attack() override;
  const char* typeName() const override { return "FalcionMA"; }
};

}  // namespace vostamar

#pragma once
// Summoning abilities. SpawnMA creates a copy of `spawnHere` at the hero on each use, after an
// optional ordinary attack. SpawnWithFreeMA summons in sets: after the first use of a set the
// next `consecutiveActivations` − 1 uses are free, then the full cooldown runs; each dusk starts
// a new set. A perfectly timed first use of a set shortens the cooldown that ends the set.
#include "combat/manual_attack.h"
#include "core/day_night_cycle.h"
#include "engine/content/template.h"

namespace vostamar {

class SpawnMA : public ManualAttack {
 public:
  eng::Template spawnHere;        ///< Created at the hero on each use (none).
  bool enableBaseAttack = false;  ///< Also make the ordinary attack (false).

  static void Describe(eng::Fields<SpawnMA>& f);
  /// A copy of `original` at `position`, keeping the template's own rotation; none without one.
  static eng::GameObject* SpawnCopy(const eng::Template& original, const glm::vec3& position);
  void Attack() override;
  const char* typeName() const override { return "SpawnMA"; }
};

class SpawnWithFreeMA : public ManualAttack, public DayNightCycle::IDaytimeSensitive {
 public:
  eng::Template spawnHere;         ///< Created at the hero on each use (none).
  int consecutiveActivations = 3;  ///< Uses per set; 0 or below is refused at start (3).
  int activationNr = 0;            ///< Uses this night so far (internal).
  bool cutCooldownNextTime = false;  ///< The set's closing cooldown is shortened (internal).

  static void Describe(eng::Fields<SpawnWithFreeMA>& f);
  void Start() override;
  void OnDestroy() override;
  void HandleAttackUpdate() override;
  void Attack() override;
  void OnDuskEarly() override {}
  void OnDusk() override { activationNr = 0; }
  void OnDawn_AfterSunrise() override {}
  void OnDawn_BeforeSunrise() override {}
  const char* typeName() const override { return "SpawnWithFreeMA"; }

 private:
  bool registered_ = false;
};

}  // namespace vostamar

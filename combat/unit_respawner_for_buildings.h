#pragma once
// A unit building's own units stand up again during the night, one at a time, each after a
// training time set by the building's level, with the progress on a bar above the building.
// Perks change the training speed, train ahead, grow the units with each respawn of a night, or
// stop the respawning. UpgradeUnitsOnEnable makes the building's units stronger once, when a
// building upgrade's object is first switched on.
#include <memory>
#include <string>
#include <vector>

#include "core/day_night_cycle.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace vostamar {

class BlacksmithUpgrades;
class BuildSlot;
class Equippable;
class Hp;
class ProductionBar;
class TaggedObject;

class UnitRespawnerForBuildings : public eng::Behaviour, public DayNightCycle::IDaytimeSensitive {
 public:
  /// Highest boost the experience-gain perk gives a unit.
  static constexpr float kMaxExperienceBoost = 3;

  eng::Ref<Hp> hp;                ///< The building's own hit points.
  std::vector<eng::Ref<Hp>> units;  ///< The building's units, in respawn order.
  /// Training seconds per building level; every entry above 0, at least one.
  std::vector<float> timeToRespawnAUnitDependingOnLevel;
  float timeTillNextRespawn = 0;   ///< Seconds of training left.
  eng::Ref<BuildSlot> myBuildSlot;  ///< The slot whose level picks the training time.
  eng::Ref<TaggedObject> taggedObject;  ///< The building; its measuring collider is where units reappear.
  eng::Ref<ProductionBar> productionBar;  ///< The progress bar.
  eng::Ref<BlacksmithUpgrades> blacksmithUpgrades;  ///< The global combat factors.
  bool gladiatorSchool = false;  ///< That perk is equipped.
  bool elliteWarriors = false;   ///< That perk is equipped.
  float totalTrainingSpeed = 1;  ///< Product of the equipped perks' training-speed factors.
  std::shared_ptr<Equippable> gladiatorSchoolPerk;  ///< Trains ahead of time.
  std::shared_ptr<Equippable> elliteWarriorsPerk;   ///< Trains faster.
  bool godOfDeathActive = false;     ///< Units stay down until dawn.
  bool night = false;                ///< Between dusk and the morning.
  bool experienceGainActive = false;  ///< The experience-gain perk is equipped.
  float experienceGainMulti = 1;     ///< That perk's factor per respawn.
  std::vector<float> currentlyAppliedExperienceBoosts;  ///< Each unit's boost (1 = none).
  float currentExperienceMulti = 1;  ///< The building's boost for its next respawn this night.

  static void Describe(eng::Fields<UnitRespawnerForBuildings>& f);

  /// The training seconds of the slot's level, the index clamped to the list.
  float ResetCooldownTime() const;
  virtual float RespawnSpeedMult() const { return 1; }
  /// Revives the first active knocked-out unit at the building; its index, or -1 for none.
  virtual int RespawnAKnockedOutUnit();
  /// Why the authored values cannot train (empty when they can).
  std::string AuthoringFault() const;
  /// The per-frame step with an explicit frame time.
  void Step(float dt);

  void OnDuskEarly() override;
  void OnDusk() override {}
  void OnDawn_AfterSunrise() override {}
  void OnDawn_BeforeSunrise() override { night = false; }

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  const char* typeName() const override { return "UnitRespawnerForBuildings"; }

 private:
  void ShowBar(float progress);
  /// Multiplies a unit's hit points and attack damage by `factor`.
  static void Boost(Hp& unit, float factor);
  bool registered_ = false;
  bool refused_ = false;
};

class UpgradeUnitsOnEnable : public eng::Behaviour {
 public:
  std::vector<eng::Ref<Hp>> units;  ///< The building's units.
  float healthMulti = 1;            ///< Factor on their maximum hit points.
  float attackMulti = 1;            ///< Factor on their attacks' damage.

  static void Describe(eng::Fields<UpgradeUnitsOnEnable>& f);
  void OnEnable() override;
  const char* typeName() const override { return "UpgradeUnitsOnEnable"; }

 private:
  /// Units this upgrade has already made stronger: each gets it once, however often the
  /// upgrade's object is switched off and on again.
  std::vector<eng::Ref<Hp>> upgraded_;
};

}  // namespace vostamar

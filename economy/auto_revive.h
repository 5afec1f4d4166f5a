#pragma once
// Stands the knocked-out hero up again: by day at once and at full health, by night after a
// wait (longer with the god of death) with ten seconds' worth of regeneration, at least a small
// share. The ring of resurrection shortens the first night revival after each sunrise to two
// seconds at full health and raises the army with it; the explosive-revival perk fires a blast
// at the hero on every revival.
#include <memory>

#include "core/day_night_cycle.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace vostamar {

class Equippable;
class Hp;
class PlayerHpRegen;
class Weapon;

class AutoRevive : public eng::Behaviour, public DayNightCycle::IDaytimeSensitive {
 public:
  /// Seconds knocked out before the ring's quick revival.
  static constexpr float kQuickReviveAfter = 2;

  eng::Ref<PlayerHpRegen> playerHpRegen;  ///< Source of the regeneration rate (authored).
  eng::Event<> onReviveTrigger;           ///< Raised on every revival made here.
  eng::Ref<Hp> hp;                        ///< The hero's hit points (the object's own, at start).
  float reviveAfterBeingKnockedOutFor = 20;  ///< Seconds knocked out before a night revival (20).
  float refillHealthForSecs = 10;         ///< Seconds of regeneration a night revival grants (10).
  float hasBeenKnockedOutFor = 0;         ///< Seconds knocked out so far (internal).
  bool ringOfResurection = false;         ///< The ring's perk is equipped (at start).
  bool quickReviveAvailable = true;       ///< No revival made here since the last sunrise.
  bool godOfDeathActive = false;          ///< The god-of-death perk is equipped (at start).
  bool explosiveRevivalActive = false;    ///< The explosive-revival perk is equipped (at start).
  std::shared_ptr<Weapon> explosiveRevivalWeapon;    ///< Fired at the hero on revival (authored).
  std::shared_ptr<Equippable> explosiveRevivalPerk;  ///< (authored)
  eng::Ref<DayNightCycle> dayNightCycle;             ///< The level's cycle (at start).
  std::shared_ptr<Equippable> ringOfResurectionPerk;  ///< (authored)
  float minHealthOnRevive = 0.05f;  ///< Least share of the maximum a night revival gives (0.05).

  static void Describe(eng::Fields<AutoRevive>& f);

  /// The wait of the next night revival: 2 s while the ring's quick revival is available.
  float ReviveAfterBeingKnockedOutFor() const;
  /// Seconds until the revival; -1 while standing (the HUD's revive panel hides).
  float TimeTillRevive() const;
  /// The share of the maximum a night revival without the ring gives.
  float NightRevivalShare() const;

  void OnDuskEarly() override {}
  void OnDusk() override {}
  void OnDawn_AfterSunrise() override { quickReviveAvailable = true; }
  void OnDawn_BeforeSunrise() override {}

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  const char* typeName() const override { return "AutoRevive"; }

 private:
  bool IsDay() const;
  void FireExplosiveRevival();
  bool registered_ = false;
};

}  // namespace vostamar

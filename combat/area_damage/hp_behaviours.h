#pragma once
// Small behaviours on an object's own hit points: kept at full, drained over time, shielded once
// per day, destroyed when near a target, and the global healing of two perks.
#include <vector>

#include "core/day_night_cycle.h"
#include "core/tag_manager.h"
#include "core/target_priority.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
}  // namespace eng

namespace vostamar {

class Hp;

/// Heals its Hp by a huge amount each frame: topped up, yet one large hit still brings it down.
class Invulnerable : public eng::Behaviour {
 public:
  static constexpr float kHealPerFrame = 1000000;
  eng::Ref<Hp> hp;  ///< The hit points kept full (the object's own when none).
  static void Describe(eng::Fields<Invulnerable>& f);
  void Update() override;
  const char* typeName() const override { return "Invulnerable"; }
};

/// Drains its Hp, without feedback, in steps of damageTime seconds.
class LoseHealthOverTime : public eng::Behaviour {
 public:
  eng::Ref<Hp> hp;                ///< The drained hit points (the object's own when none).
  float loseHealthPerSecond = 1;  ///< Hit points per second (1).
  float timer = 0;                ///< Seconds gathered (internal).
  float damageTime = 0.5f;        ///< Seconds per step (0.5).
  static void Describe(eng::Fields<LoseHealthOverTime>& f);
  void Update() override;
  const char* typeName() const override { return "LoseHealthOverTime"; }
};

/// On the first hit with feedback of a day, heals to full and turns invulnerable for a while.
class ShieldOnFirstDamaged : public eng::Behaviour, public DayNightCycle::IDaytimeSensitive {
 public:
  eng::Ref<Hp> hpToShield;                  ///< The shielded hit points (none).
  float shieldDuration = 3;                 ///< Seconds the shield holds (3).
  eng::Ref<eng::GameObject> shieldVisuals;  ///< Shown while the shield holds (none).
  float shiledHasBeenActiveFor = 0;         ///< Seconds active (internal).
  bool shieldActive = false;                ///< Holding now (internal).
  bool shieldAvailable = true;              ///< Not yet used today (internal).
  static void Describe(eng::Fields<ShieldOnFirstDamaged>& f);
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnDuskEarly() override {}
  void OnDusk() override {}
  void OnDawn_AfterSunrise() override { ResetShield(); }
  void OnDawn_BeforeSunrise() override {}
  const char* typeName() const override { return "ShieldOnFirstDamaged"; }

 private:
  void ResetShield();
  void OnDamaged();
  eng::Connection damaged_;
};

/// Destroys its own object (with its death effects, coins and last attack) near a target.
class SelfDestructWhenInRangeOf : public eng::Behaviour {
 public:
  static constexpr float kSelfDestructDamage = 1e9f;
  TargetPriority selfDestructIfInRangeOf;  ///< What sets it off, within its range.
  float checkInterval = 0.5f;              ///< Seconds between looks (0.5).
  float timeTillNextCheck = 0;             ///< Seconds to the next look (internal).
  eng::Ref<Hp> hp;                         ///< Own hit points (fetched at start).
  static void Describe(eng::Fields<SelfDestructWhenInRangeOf>& f);
  void Start() override;
  void Update() override;
  const char* typeName() const override { return "SelfDestructWhenInRangeOf"; }
};

/// The health-potion perk's and the phoenix-god mutator's healing of every unit of a side.
class GlobalHealing : public eng::Behaviour {
 public:
  static constexpr float kHealInterval = 2;   ///< Seconds between heals after the first.
  bool healPlayerUntisPerkActive = false;     ///< Set at start from the perks (internal).
  bool healEnemyUnitsMutatorActive = false;   ///< Set at start from the perks (internal).
  float healPlayerUnitsPerHeal = 0;           ///< Hit points per player heal (internal).
  float healEnemyUnitsPerHealPercentage = 0;  ///< Share of the maximum per enemy heal (internal).
  float maxHealingPerEnemy = 0;               ///< Most hit points per enemy heal (internal).
  float healPlayerUnitsCooldown = 1;          ///< Seconds to the first player heal (1).
  float healEnemyUnitsCooldown = 0.1f;        ///< Seconds to the first enemy heal (0.1).
  std::vector<ETag> playerUnitsMustHaveTags = {ETag::PlayerOwned};  ///< Player side (PlayerOwned).
  std::vector<ETag> playerUnitsMayNotHaveTags;                      ///< (none)
  std::vector<ETag> enemyUnitsMustHaveTags = {ETag::EnemyOwned};    ///< Enemy side (EnemyOwned).
  std::vector<ETag> enemyUnitsMayNotHaveTags;                       ///< (none)
  /// Phoenix-god tuning the perk records do not hold yet: share of the maximum and the cap per
  /// second (0 and 0 until authored).
  float phoenixGod_HealingPercentagePerSec = 0;
  float phoenixGod_MaxHealingPerSec = 0;
  static void Describe(eng::Fields<GlobalHealing>& f);
  void Start() override;
  void Update() override;
  const char* typeName() const override { return "GlobalHealing"; }
};

}  // namespace vostamar

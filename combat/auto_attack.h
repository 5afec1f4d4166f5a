#pragma once
// The automatic attackers of towers, units, enemies and bosses. At night each counts a cooldown
// down, looks for a target through its ordered target rules and fires its weapon at it with its
// own multipliers. The subclasses change how targets are chosen or add a warning mark.
#include <memory>
#include <span>
#include <vector>

#include "core/day_night_cycle.h"
#include "core/target_priority.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {
class Transform;
class GameObject;
class ParticleSystem;
class LineShape;
}  // namespace eng

namespace vostamar {

class TaggedObject;
class Weapon;

class AutoAttack : public eng::Behaviour {
 public:
  float cooldownDuration = 1;          ///< Seconds between volleys, before randomisation (1).
  float cooldownAfterSpawn = -1;       ///< Cooldown set at start; -1 is ready at once (-1).
  float cooldownRandomization = 0;     ///< Each wait is scaled by a factor in [1 − r, 1 + r] (0).
  float recheckTargetInterval = 0.5f;  ///< Seconds to the next search when none was found (0.5).
  std::vector<TargetPriority> targetPriorities;  ///< Target rules, tried in order (empty).
  std::shared_ptr<Weapon> weapon;                ///< The attack fired (none).
  float spawnAttackHeight = 0.5f;  ///< Height of the attack origin above the object, units (0.5).
  eng::Ref<TaggedObject> taggedObject;  ///< Own tag carrier, fetched at start; the attacker.
  float cooldown = -1;                  ///< Seconds to the next attempt; may go below 0 (internal).
  bool onCooldown = false;  ///< True after a volley, false after a search that found nothing.
  eng::Ref<eng::Transform> optionalAttackOrigin;  ///< When set, attacks start there (none).
  float damageMultiplyer = 1;                     ///< Passed to the weapon (1).
  float projectileSpeedMultiplyer = 1;            ///< Passed to the weapon (1).
  eng::Event<> onAttackTriggered;                 ///< Raised after each shot.
  glm::vec3 lastTargetPosition{0};  ///< Position of the last target shot at (internal).

  static void Describe(eng::Fields<AutoAttack>& f);

  float DamageMultiplyer() const { return damageMultiplyer; }
  void SetDamageMultiplyer(float v) { damageMultiplyer = v; }
  float ProjectileSpeedMultiplyer() const { return projectileSpeedMultiplyer; }
  void SetProjectileSpeedMultiplyer(float v) { projectileSpeedMultiplyer = v; }
  const glm::vec3& LastTargetPosition() const { return lastTargetPosition; }

  void ReduceCooldownBy(float reduceBy) { cooldown -= reduceBy; }
  /// Sets the cooldown and the cooldown after spawn.
  void SetCooldownTo(float value) {
    cooldown = value;
    cooldownAfterSpawn = value;
  }
  /// The base search for callers without an attacker: per rule the closest in range; the first
  /// rule that yields one wins.
  static TaggedObject* FindAutoAttackTarget(std::span<TargetPriority> priorities,
                                            const glm::vec3& ownPosition);
  /// Whether attackers rest now: by day (a level without a cycle fights all the time).
  static bool IsDay();

  void Start() override;
  void Update() override;
  virtual void OnAttack(TaggedObject* target);
  virtual TaggedObject* FindAutoAttackTarget();
  const char* typeName() const override { return "AutoAttack"; }

 protected:
  /// cooldownDuration times a fresh randomisation factor.
  float RandomizedCooldown() const;
  glm::vec3 OwnOrigin() const;
  /// Fires at one target from `origin` and raises the attack event.
  void Shoot(TaggedObject* target, const glm::vec3& origin, float speedMultiplyer);
};

class AutoAttackHighestHealth : public AutoAttack {
 public:
  TaggedObject* FindAutoAttackTarget() override;
  const char* typeName() const override { return "AutoAttackHighestHealth"; }
};

class AutoAttackLowestHealth : public AutoAttack {
 public:
  bool excludeFullHealthTargets = true;  ///< Objects at full health are skipped (true).
  static void Describe(eng::Fields<AutoAttackLowestHealth>& f);
  TaggedObject* FindAutoAttackTarget() override;
  const char* typeName() const override { return "AutoAttackLowestHealth"; }
};

class AutoAttackRandom : public AutoAttack {
 public:
  TaggedObject* FindAutoAttackTarget() override;
  const char* typeName() const override { return "AutoAttackRandom"; }
};

class AutoAttackTower : public AutoAttack {
 public:
  enum class ETargetingMode {
    TargetClosest = 0,
    TargetRandom = 1,
    TargetHighestHealth = 2,
    TargetLowestHealthDamaging = 3,
    TargetLowestHealthHealing = 4,
  };
  ETargetingMode targetingMode = ETargetingMode::TargetClosest;  ///< How targets are chosen.
  int simultaneousProjectiles = 1;                    ///< Most targets shot per volley (1).
  std::vector<eng::Ref<TaggedObject>> attackTargets;  ///< Targets of this volley (internal).
  /// Query slots; one until a tower upgrade widens it to simultaneousProjectiles (internal).
  std::vector<TaggedObject*> tempCollectionArray = std::vector<TaggedObject*>(1, nullptr);

  static void Describe(eng::Fields<AutoAttackTower>& f);
  void Update() override;
  const char* typeName() const override { return "AutoAttackTower"; }
};

class AutoAttackLowestInRangeMulti : public AutoAttack {
 public:
  int attackTargets = 3;                 ///< Slots filled per volley (3).
  bool excludeFullHealthTargets = true;  ///< Objects at full health are skipped (true).
  float randomizeSpawnPosition = 0;      ///< Jitter of the origin per coordinate, units (0).
  float randomizeProjectileSpeed = 0;    ///< Jitter of the speed multiplier (0).
  std::vector<TaggedObject*> targets;    ///< The slots, made at start (internal).

  static void Describe(eng::Fields<AutoAttackLowestInRangeMulti>& f);
  void Start() override;
  void Update() override;
  const char* typeName() const override { return "AutoAttackLowestInRangeMulti"; }
};

class AutoAttackTwoTargets : public AutoAttack {
 public:
  std::vector<TaggedObject*> targets = std::vector<TaggedObject*>(2, nullptr);  ///< (internal)
  void Update() override;
  const char* typeName() const override { return "AutoAttackTwoTargets"; }
};

class AutoAttackWithWarning : public AutoAttack {
 public:
  /// The warning line, shown from the attacker to a marked non-building target (none). It stays
  /// in the world rather than moving with the attacker, and goes with the attacker.
  eng::Ref<eng::LineShape> line;
  eng::Ref<TaggedObject> targeting;   ///< The marked target (internal).
  float breakTargetingDistance = 10;  ///< The mark drops beyond this distance, units (10).

  static void Describe(eng::Fields<AutoAttackWithWarning>& f);
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnAttack(TaggedObject* target) override;
  const char* typeName() const override { return "AutoAttackWithWarning"; }

 private:
  void ShootMarked(TaggedObject* target);
};

/// The base attack, then a radial knockback around `facer`; its effect plays at every attack.
class AutoAttackWithKnockback : public AutoAttack {
 public:
  float maxForce = 0;   ///< Push distance at the facer, units (0).
  float maxRange = 10;  ///< Reach of the knockback; 0 or below is refused at start (10).
  eng::Ref<eng::ParticleSystem> knockbackEffect;  ///< Shaped to the cone and played (none).
  int areaAngle = 360;                 ///< Opening of the cone, degrees (360).
  eng::Ref<eng::Transform> facer;      ///< Centre and facing of the cone; none: the attacker.
  std::vector<ETag> mustHaveTags;      ///< Tags a thrown object carries (none: nobody).
  std::vector<ETag> mayNotHaveTags;    ///< Tags a thrown object never carries.

  static void Describe(eng::Fields<AutoAttackWithKnockback>& f);
  void Start() override;
  void OnAttack(TaggedObject* target) override;
  const char* typeName() const override { return "AutoAttackWithKnockback"; }

 private:
  bool knockbackRefused_ = false;
};

/// Speeds an attacker up while it keeps firing at night; the extra speed drains when it stops.
class IncreaseAttackSpeedOverTime : public eng::Behaviour, public DayNightCycle::IDaytimeSensitive {
 public:
  eng::Ref<AutoAttack> autoAttack;           ///< The attacker sped up (none).
  float maximumAdditionalCooldownSpeed = 4;  ///< Most extra cooldown speed (4).
  float increaseSpeed = 0.1f;                ///< Extra speed gained per second of firing (0.1).
  float decreaseSpeed = 1;                   ///< Extra speed lost per second of rest (1).
  float additionalCooldownSpeed = 0;         ///< The current extra (internal).

  static void Describe(eng::Fields<IncreaseAttackSpeedOverTime>& f);
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnDuskEarly() override {}
  void OnDusk() override { additionalCooldownSpeed = 0; }
  void OnDawn_AfterSunrise() override {}
  void OnDawn_BeforeSunrise() override {}
  const char* typeName() const override { return "IncreaseAttackSpeedOverTime"; }
};

}  // namespace vostamar

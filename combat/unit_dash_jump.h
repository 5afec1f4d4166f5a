#pragma once
// Leaps onto a target at a distance: the unit rises on an arc, lands on the target and strikes it
// with a landing attack, untouchable in the air and for a moment after. UnitDashJump serves the
// player's units, UnitDashJumpEnemy enemies; both run the one jump of DashJump.
#include <memory>
#include <vector>

#include "core/target_priority.h"
#include "engine/content/fields_fwd.h"
#include "engine/content/template.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {
class Transform;
class GameObject;
}  // namespace eng

namespace vostamar {

class AutoAttack;
class Hp;
class KnockbackBehavior;
class PathfindMovement;
class PathfindMovementEnemy;
class PathfindMovementPlayerunit;
class TaggedObject;
class Weapon;

/// The jump the two jumpers share: checks on a timer, the distance band, the flight, the landing
/// attack and the invulnerability it lends. Not placed on objects itself.
class DashJump : public eng::Behaviour {
 public:
  float nextJumpPossibleIn = 3;  ///< Seconds to the next check (3; a random phase at start).
  float recheckInterval = 0.75f;  ///< Seconds between checks (0.75).
  float jumpCooldown = 12;        ///< Seconds from one jump's start to the next check (12).
  eng::Ref<AutoAttack> autoAttack;      ///< The unit's normal attack; default: the object's.
  float minAttackJumpDistance = 0;      ///< Nearest target jumped at, units (0).
  float maxAttackJumpDistance = 0;      ///< Farthest target jumped at, units (0).
  float jumpDuration = 1;               ///< Seconds in the air (1).
  float jumpHeight = 10;                ///< Shape of the arc: it peaks jumpHeight² / 4 up (10).
  std::vector<TargetPriority> targetPriorities;  ///< Target rules, tried in order (none).
  float additionalInvulnerabilityTime = 0;  ///< Seconds untouchable after landing (0).
  std::shared_ptr<Weapon> weaponOnLanding;  ///< The landing attack (none).
  eng::Ref<eng::Transform> aliveParent;     ///< Standing visuals, reset after the jump (none).
  eng::Ref<Hp> hp;                          ///< The unit's hit points; default: the object's.
  eng::Ref<TaggedObject> taggedObject;      ///< The unit as attacker; default: the object's.
  bool dashJumpAnimRunning = false;         ///< A jump is in progress (internal).

  /// Creates the template at the unit with no rotation; a burning ground takes the unit's attack
  /// multiplier. A missing template does nothing. Called by animation events.
  eng::GameObject* CreateHere(const eng::Template& original);
  /// One frame with an explicit frame time.
  void Step(float deltaTime);
  /// Seconds of invulnerability after landing still to run (internal).
  float invulnerabilityLeft() const { return invulnerabilityLeft_; }
  /// The landing point of the jump in progress.
  const glm::vec3& landingPoint() const { return landing_; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;

 protected:
  /// The unit's mover as the jump sees it.
  virtual PathfindMovement* Mover() const = 0;
  /// Most distance of the target from walkable ground that still lets the unit jump.
  virtual float SnapRange() const { return 1; }
  /// No checks now (a player unit following the hero).
  virtual bool Resting() const { return false; }
  /// The landing point follows the target during the flight.
  virtual bool FollowsTarget() const { return false; }
  /// A jump starts towards `landing`.
  virtual void OnJumpStarts(const glm::vec3& landing) { (void)landing; }
  /// Before the mover is switched off, and after it is back on (with an immediate path request).
  virtual void BeforeMoverOff() {}
  virtual void AfterMoverOn() {}

 private:
  void StartJump(TaggedObject* target);
  void Place(float t);
  void Land();
  /// Gives the unit back its mover, attack and visuals; the lent invulnerability runs out later.
  void Finish();
  void GiveBackInvulnerability();

  eng::Ref<TaggedObject> target_;
  eng::Ref<KnockbackBehavior> knockback_;  ///< The object's, found on Awake (asked every frame).
  glm::vec3 start_{0};
  glm::vec3 landing_{0};
  float t_ = 0;
  float invulnerabilityLeft_ = 0;
  bool lendingInvulnerability_ = false;
  bool invulnerableFound_ = false;
};

/// The player unit's jump: skipped while the unit follows the hero, keeps hold position over the
/// jump, and follows a moving target in the air.
class UnitDashJump : public DashJump {
 public:
  eng::Ref<PathfindMovementPlayerunit> unitMovement;  ///< The mover; default: the object's.

  static void Describe(eng::Fields<UnitDashJump>& f);
  void Awake() override;
  const char* typeName() const override { return "UnitDashJump"; }

 protected:
  PathfindMovement* Mover() const override;
  bool Resting() const override;
  bool FollowsTarget() const override { return true; }
  void BeforeMoverOff() override;
  void AfterMoverOn() override;

 private:
  bool holdPosition_ = false;
};

/// The enemy's jump: lands where it aimed, announces the landing point, and may snap to ground up
/// to snapRange from the target.
class UnitDashJumpEnemy : public DashJump {
 public:
  float snapRange = 1;  ///< Most distance of the target from walkable ground, units (1).
  eng::Ref<PathfindMovementEnemy> unitMovement;  ///< The mover; default: the object's.
  eng::Event<glm::vec3> onStartJump;             ///< Raised with the landing point at each jump.

  static void Describe(eng::Fields<UnitDashJumpEnemy>& f);
  void Awake() override;
  const char* typeName() const override { return "UnitDashJumpEnemy"; }

 protected:
  PathfindMovement* Mover() const override;
  float SnapRange() const override { return snapRange; }
  void OnJumpStarts(const glm::vec3& landing) override { onStartJump.Invoke(landing); }
  void AfterMoverOn() override;
};

}  // namespace vostamar

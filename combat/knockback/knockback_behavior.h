#pragma once
// Carries out a throw on the unit it sits on, as a sequence of phases: a flight arc along the
// ground, a drop when the arc leaves the walkable area, a short stagger, and a recovery onto the
// last walkable point. The unit's mover and attacks are paused meanwhile.
#include <span>
#include <vector>

#include "engine/content/animation_curve.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
class NavAgent;
}  // namespace eng

namespace vostamar {

class AutoAttack;
class Hp;
class PathfindMovement;
class PathfindMovementEnemy;
class PathfindMovementPlayerunit;

class KnockbackBehavior : public eng::Behaviour {
 public:
  enum class KnockbackPhase { None = 0, Arc = 1, Drop = 2, Stagger = 3, Correction = 4 };

  /// Horizontal distance under which an arc point counts as walkable, units.
  static constexpr float kWalkableTolerance = 0.1f;
  /// Flight time of a pure stun (no force), seconds.
  static constexpr float kStunOnlyDuration = 0.1f;

  float arcHeight = 1.5f;  ///< Height of the flight arc, units (1.5).
  /// Progress along the ground over the flight time (ease-in-out from (0, 0) to (1, 1)).
  eng::AnimationCurve knockbackCurve = eng::AnimationCurve::EaseInOut(0, 0, 1, 1);
  /// Push strength by distance share when the caller gives none (linear from (0, 1) to (1, 0)).
  eng::AnimationCurve forceByDistance = eng::AnimationCurve::Linear(0, 1, 1, 0);
  float knockbackDuration = 0.4f;  ///< Flight time of a full-strength push, seconds (0.4).
  float gravity = 20;              ///< For the drop time; 0 or below is refused at start (20).
  float staggerDuration = 0.2f;    ///< Stagger time, seconds (0.2).
  eng::Ref<eng::GameObject> staggerVFX;  ///< Shown while staggering (none).

  KnockbackPhase phase = KnockbackPhase::None;  ///< (internal)
  float flyTimer = 0;                           ///< (internal)
  glm::vec3 arcStart{0};                        ///< (internal)
  bool xzLocked = false;            ///< The arc left the walkable area (internal).
  bool knockingBack = false;        ///< A knockback is running (internal).
  float calculatedDuration = 0;     ///< Flight time of this push (internal).
  glm::vec3 endpoint{0};            ///< Landing point (internal).
  bool firstFramePassed = false;    ///< True until the first flight frame has run (internal).
  bool fakeFly = false;             ///< The flight goes on in place (internal).
  float yAtLockTime = 0;            ///< Height where the arc left the walkable area (internal).
  float dropTimer = 0;              ///< (internal)
  float lastvalidNearestY = 0;      ///< Ground height below the last walkable point (internal).
  glm::vec3 lastValidXZ{0};         ///< The last walkable point; its height is the start's.
  float dropDuration = 0;           ///< (internal)
  float staggerTimer = 0;           ///< (internal)
  eng::Ref<Hp> behHp;                          ///< The thrown unit's parts (internal).
  eng::Ref<PathfindMovement> behPathfind;      ///< (internal)
  eng::Ref<eng::NavAgent> behRvo;              ///< (internal)
  std::vector<eng::Ref<AutoAttack>> behAutoAttacks;  ///< (internal)
  eng::Ref<PathfindMovementEnemy> enemyPathfind;     ///< (internal)
  eng::Ref<PathfindMovementPlayerunit> unitPathfind;  ///< (internal)

  static void Describe(eng::Fields<KnockbackBehavior>& f);

  /// Starts a push: ignored while one runs, without a mover or an avoidance agent, or with a
  /// mover that is neither an enemy's nor a player unit's.
  void ApplyKnockback(const glm::vec3& direction, float sqrDistance, float maxRange,
                      float maxForce, Hp* targetHp, PathfindMovement* pathfind, eng::NavAgent* rvo,
                      std::span<const eng::Ref<AutoAttack>> autoAttacks,
                      const eng::AnimationCurve* forceFromSource, float maxStunDuration,
                      const eng::AnimationCurve* stunDurationByDistance);
  void StartStagger();
  void StopStagger();
  /// Seconds to fall `heightToFall` units: 0 for a height of 0 or below, else √(2h / gravity).
  float CalculateDropDuration(float heightToFall) const;
  /// Runs one frame of the phase machine with an explicit frame time.
  void Step(float deltaTime);
  /// Refused at start (gravity of 0 or below): never throws.
  bool refused() const { return refused_; }

  void Start() override;
  void Update() override;
  void OnDisable() override;
  const char* typeName() const override { return "KnockbackBehavior"; }

 private:
  void StepArc(float dt);
  void StepDrop(float dt);
  /// Hands the unit its mover, attacks and hold back (a standing unit only) and ends the push.
  void Recover(bool placeBack);

  bool refused_ = false;
  bool holdPositionAtStart_ = false;
};

}  // namespace vostamar

/*
 * Carries one push at a time through flight, possible drop, stagger and recovery, one phase per
 * Step call. ApplyKnockback checks the request, works out the landing point and flight time,
 * switches the mover and attacks off and picks the first phase. StepArc leads to the drop or
 * straight to the stagger, StepDrop leads to the stagger, and Recover ends the push. These steps
 * share lastValidXZ, which the arc advances and the drop and recovery read. OnDisable ends a
 * running push early through the same Recover.
 */
#include "combat/knockback/knockback_behavior.h"

#include <cmath>

#include "combat/auto_attack.h"
#include "combat/hp.h"
#include "combat/pathfind_movement.h"
#include "combat/pathfind_movement_enemy.h"
#include "combat/pathfind_movement_playerunit.h"
#include "combat/unit_dash_jump.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/navigation/nav_agent.h"

namespace vostamar {

namespace {
constexpr float kPi = 3.14159265358979f;

// Ignores height, so a point high on the arc can still match the ground right below it.
float HorizontalDistance(const glm::vec3& a, const glm::vec3& b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}
}  // namespace

void KnockbackBehavior::Describe(eng::Fields<KnockbackBehavior>& f) {
  f.Field("arcHeight", &KnockbackBehavior::arcHeight);
  f.Field("knockbackCurve", &KnockbackBehavior::knockbackCurve);
  f.Field("forceByDistance", &KnockbackBehavior::forceByDistance);
  f.Field("knockbackDuration", &KnockbackBehavior::knockbackDuration);
  f.Field("gravity", &KnockbackBehavior::gravity);
  f.Field("staggerDuration", &KnockbackBehavior::staggerDuration);
  f.Field("staggerVFX", &KnockbackBehavior::staggerVFX);
}

void KnockbackBehavior::Start() {
  // The negated comparison also catches NaN, which a plain "gravity <= 0" would let through to the
  // division in CalculateDropDuration.
  if (!(gravity > 0) || !std::isfinite(gravity)) {
    refused_ = true;
    eng::Log::Error("KnockbackBehavior on '" + gameObject().name() + "': gravity " +
                        std::to_string(gravity) + " must be above 0; the unit is never thrown.",
                    this);
    SetEnabled(false);
    return;
  }
  if (eng::GameObject* fx = staggerVFX.get()) fx->SetActive(false);
}

// A height of 1.6 with gravity 20 gives √(3.2 / 20) = 0.4 seconds.
float KnockbackBehavior::CalculateDropDuration(float heightToFall) const {
  if (!(heightToFall > 0) || !(gravity > 0)) return 0;
  return std::sqrt(2 * heightToFall / gravity);
}

void KnockbackBehavior::ApplyKnockback(const glm::vec3& direction, float sqrDistance,
                                       float maxRange, float maxForce, Hp* targetHp,
                                       PathfindMovement* pathfind, eng::NavAgent* rvo,
                                       std::span<const eng::Ref<AutoAttack>> autoAttacks,
                                       const eng::AnimationCurve* forceFromSource,
                                       float maxStunDuration,
                                       const eng::AnimationCurve* stunDurationByDistance) {
  // Every rejection comes before the first write, so an ignored push leaves a running one and the
  // unit's parts as they were.
  if (knockingBack || refused_ || !pathfind || !rvo) return;
  // A unit in the middle of a leap is not thrown: the leap owns its mover.
  if (const auto* jump = GetComponent<DashJump>(); jump && jump->dashJumpAnimRunning) return;
  if (!(maxRange > 0) || !std::isfinite(sqrDistance) || !std::isfinite(maxForce)) return;
  auto* enemy = dynamic_cast<PathfindMovementEnemy*>(pathfind);
  auto* unit = dynamic_cast<PathfindMovementPlayerunit*>(pathfind);
  if (!enemy && !unit) return;
  behHp = targetHp;
  behPathfind = pathfind;
  behRvo = rvo;
  // The references are copied because Recover needs them frames later, when the caller's span may
  // be gone.
  behAutoAttacks.assign(autoAttacks.begin(), autoAttacks.end());
  enemyPathfind = enemy;
  unitPathfind = unit;

  // A distance of 5 with maxRange 10 gives a share of 0.5; beyond maxRange the share stays 1.
  const float share = eng::Clamp01(std::sqrt(std::max(sqrDistance, 0.0f)) / maxRange);
  const bool stunCurve = stunDurationByDistance && maxStunDuration > 0;
  if (stunCurve) staggerDuration = stunDurationByDistance->Evaluate(share) * maxStunDuration;

  const glm::vec3 position = transform().position();
  // A push without force flies nowhere: it lands where it stands, at once.
  endpoint = position;
  calculatedDuration = 0;
  if (maxForce > 0) {
    const eng::AnimationCurve& curve = forceFromSource ? *forceFromSource : forceByDistance;
    // With share 0.5, the default line and maxForce 6, the force is 3 units and the flight lasts
    // 0.5 * 0.4 = 0.2 seconds. A curve value above 1 lengthens the distance but not the time.
    const float force = curve.Evaluate(share) * maxForce;
    endpoint = pathfind->GetNearestGroundPosition(position + direction * force);
    calculatedDuration = eng::Clamp01(force / maxForce) * knockbackDuration;
    if (!std::isfinite(calculatedDuration)) calculatedDuration = 0;
  }

  // Read before the mover is switched off, since Recover has to restore it after switching the
  // mover on again.
  holdPositionAtStart_ = unit && unit->HoldPosition();
  pathfind->SetEnabled(false);
  for (const auto& a : behAutoAttacks)
    if (AutoAttack* attack = a.get()) attack->SetEnabled(false);
  knockingBack = true;
  arcStart = position;
  lastValidXZ = position;
  xzLocked = false;
  fakeFly = false;
  firstFramePassed = true;
  // Every push runs its own flight, drop and stagger from the start.
  flyTimer = 0;
  dropTimer = 0;
  staggerTimer = 0;
  phase = KnockbackPhase::Arc;

  // Both branches skip the flight. The mover and attacks are already off here, so the stagger
  // still holds the unit until recovery.
  if (stunCurve && maxForce == 0) {
    endpoint = position;
    calculatedDuration = kStunOnlyDuration;
    StartStagger();
  } else if (!(calculatedDuration > 0)) {
    StartStagger();
  }
}

void KnockbackBehavior::StartStagger() {
  phase = KnockbackPhase::Stagger;
  if (eng::GameObject* fx = staggerVFX.get()) fx->SetActive(true);
}

// Leaves the mover and attacks off; they come back on the next Step, when Correction calls
// Recover.
void KnockbackBehavior::StopStagger() {
  phase = KnockbackPhase::Correction;
  if (eng::GameObject* fx = staggerVFX.get()) fx->SetActive(false);
}

void KnockbackBehavior::Update() { Step(eng::Time::deltaTime()); }

void KnockbackBehavior::Step(float dt) {
  if (!knockingBack) return;
  // An unusable frame time counts as 0, so the timers cannot run backwards or turn into NaN.
  if (!std::isfinite(dt) || dt < 0) dt = 0;
  switch (phase) {
    case KnockbackPhase::Arc:
      StepArc(dt);
      break;
    case KnockbackPhase::Drop:
      StepDrop(dt);
      break;
    case KnockbackPhase::Stagger: {
      staggerTimer += dt;
      const Hp* hp = behHp.get();
      // A unit that dies or loses its Hp ends the stagger early, and Correction then recovers it
      // without placing it back.
      if (staggerTimer >= staggerDuration || !hp || hp->hp <= 0) {
        staggerTimer = 0;
        StopStagger();
        fakeFly = false;
      }
      break;
    }
    case KnockbackPhase::Correction: {
      const Hp* hp = behHp.get();
      Recover(hp && hp->hp > 0);
      break;
    }
    case KnockbackPhase::None:
      knockingBack = false;
      break;
  }
}

void KnockbackBehavior::StepArc(float dt) {
  flyTimer += dt;
  const float t = calculatedDuration > 0 ? eng::Clamp01(flyTimer / calculatedDuration) : 1.0f;
  const float c = eng::Clamp01(knockbackCurve.Evaluate(t));
  const float arcX = arcStart.x + (endpoint.x - arcStart.x) * c;
  const float arcZ = arcStart.z + (endpoint.z - arcStart.z) * c;
  // Ground progress follows the curve while height follows plain time. At t = 0.5 the sine is 1,
  // so the unit is arcHeight above the midpoint of the start and end heights.
  const float arcY = arcStart.y + (endpoint.y - arcStart.y) * t + std::sin(t * kPi) * arcHeight;

  if (!fakeFly) {
    // The probe lies at the landing height, not on the arc, so the lookup is not made from
    // mid-air.
    const glm::vec3 probe(arcX, endpoint.y, arcZ);
    glm::vec3 ground = probe;
    PathfindMovement* mover = behPathfind.get();
    // Far from every graph is no ground at all: it falls back to the start's height.
    const bool found = !mover || mover->FindNearestGround(probe, ground);
    if (!found) ground.y = arcStart.y;
    if (found && HorizontalDistance(ground, glm::vec3(arcX, arcY, arcZ)) < kWalkableTolerance) {
      lastValidXZ.x = arcX;
      lastValidXZ.z = arcZ;
    } else {
      xzLocked = true;
      yAtLockTime = arcY;
      lastvalidNearestY = ground.y;
      // The fall is the height above the ground it lands on.
      dropDuration = CalculateDropDuration(arcY - lastvalidNearestY);
      // If the very first point is already unwalkable, the unit rises and lands above its start
      // and later frames skip the probe. Otherwise the drop starts at the last walkable point, and
      // the transform is not moved in this frame.
      if (firstFramePassed) {
        fakeFly = true;
      } else {
        phase = KnockbackPhase::Drop;
        flyTimer = 0;
        dropTimer = 0;
        return;
      }
    }
  }

  transform().SetPosition(glm::vec3(lastValidXZ.x, arcY, lastValidXZ.z));
  if (flyTimer >= calculatedDuration) StartStagger();
  firstFramePassed = false;
}

void KnockbackBehavior::StepDrop(float dt) {
  dropTimer += dt;
  const float p = dropDuration > 0 ? eng::Clamp01(dropTimer / dropDuration) : 1.0f;
  // Squaring the time share gives a fall of constant acceleration. With height 1.6 and duration
  // 0.4, after 0.2 seconds the share is 0.5 and the unit has fallen a quarter, 0.4 units.
  const float y = yAtLockTime + (lastvalidNearestY - yAtLockTime) * std::min(p * p, 1.0f);
  transform().SetPosition(glm::vec3(lastValidXZ.x, y, lastValidXZ.z));
  if (dropTimer >= dropDuration) {
    dropTimer = 0;
    StartStagger();
  }
}

void KnockbackBehavior::Recover(bool placeBack) {
  phase = KnockbackPhase::None;
  knockingBack = false;
  // Without placeBack the unit stays where it is, with mover and attacks still off.
  if (placeBack) {
    // The height stored here is that of the start, so this also undoes any height change from the
    // arc or drop.
    transform().SetPosition(lastValidXZ);
    if (PathfindMovement* mover = behPathfind.get()) mover->SetEnabled(true);
    for (const auto& a : behAutoAttacks)
      if (AutoAttack* attack = a.get()) attack->SetEnabled(true);
    // Switching the mover back on drops a held position; the push gives it back.
    if (PathfindMovementPlayerunit* unit = unitPathfind.get())
      if (holdPositionAtStart_) unit->HoldPosition(true);
  }
  holdPositionAtStart_ = false;
}

void KnockbackBehavior::OnDisable() {
  if (!knockingBack) return;
  // A push cut short (the component switched off, the unit deactivated) must not leave the
  // unit without its mover and attacks.
  if (eng::GameObject* fx = staggerVFX.get()) fx->SetActive(false);
  const Hp* hp = behHp.get();
  Recover(hp && hp->hp > 0 && gameObject().alive());
}

}  // namespace vostamar

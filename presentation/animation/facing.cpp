/*
 * Turns models smoothly towards where they move or shoot. An attack event calls OnAttack, which
 * stores the flat direction to the attack's last target position in desiredForward; two of the
 * components also refill it from measured velocity. LateUpdate then steps the model's forward
 * towards it through DampForward while the gap exceeds kHoldDegrees. In three of the components
 * attackOverride marks a turn to a target that is still under way, and coming within the hold
 * angle clears it. Start seeds desiredForward from the model, otherwise the model would first
 * swing to the default (0, 0, 1).
 */
#include "presentation/animation/facing.h"

#include <cmath>

#include "combat/auto_attack.h"
#include "combat/pathfind_movement.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/navigation/nav_agent.h"

namespace vostamar {

namespace facing {

// Dropping y keeps a model level when its target stands higher or lower. From (0, 0, 0) to (3, 5,
// 4) the offset becomes (3, 0, 4), length 5, and the answer is (0.6, 0, 0.8). Passing zero as
// `from` flattens a velocity in the same way.
glm::vec3 FlatDirection(const glm::vec3& from, const glm::vec3& to) {
  const glm::vec3 d(to.x - from.x, 0, to.z - from.z);
  const float len = eng::Magnitude(d);
  return len > 0.00001f ? d / len : glm::vec3(0);
}

// The 0 for a missing direction matters to the callers: it lies under kHoldDegrees, so a zero
// desiredForward counts as already faced and the model holds.
float AngleBetween(const glm::vec3& a, const glm::vec3& b) {
  if (eng::SqrMagnitude(a) <= 0 || eng::SqrMagnitude(b) <= 0) return 0;
  return eng::Angle(a, b);
}

// `velocity` is SmoothDamp's memory between frames, so each component keeps its own and passes the
// same one every time.
glm::vec3 DampForward(eng::Transform& t, const glm::vec3& desired, glm::vec3& velocity,
                      float smoothTime) {
  const glm::vec3 forward = t.forward();
  // Straight behind, the damp would run along the line through zero and, renormalised each frame,
  // never get round: aim a little to the side so it turns.
  glm::vec3 aim = desired;
  // The forward has unit length, so the dot product over |desired| is the cosine of the gap; below
  // -0.9995 means more than about 178.2 degrees apart. Once the model has turned out of that range
  // the true direction is used again.
  if (glm::dot(forward, desired) < -0.9995f * eng::Magnitude(desired))
    aim = eng::AngleAxis(2, eng::kUp) * desired;
  const glm::vec3 f =
      eng::SmoothDamp(forward, aim, velocity, smoothTime, eng::kInfinity, eng::Time::deltaTime());
  if (eng::Magnitude(f) < 0.001f) return glm::vec3(0);
  t.SetForward(f);
  return f;
}

}  // namespace facing

namespace {

// The finite-difference speed of a point since the last frame; false (nothing measured) in a frame
// in which no time passed.
bool MeasureVelocity(const glm::vec3& position, glm::vec3& lastPosition, glm::vec3& velocity) {
  const float dt = eng::Time::deltaTime();
  // Returning before lastPosition is touched avoids a division by zero and leaves any movement to
  // be counted in the next measured frame. A move of 0.1 units in 0.05 s gives 2 units per second,
  // squared 4, which is above the default minSqVelocity of 1.5.
  if (!(dt > 0)) return false;
  velocity = (position - lastPosition) * (1.0f / dt);
  lastPosition = position;
  return true;
}

// Without an attack both points are the same, so the answer is zero and the model holds.
glm::vec3 AttackDirection(const AutoAttack* attack, const eng::Transform* model,
                          const eng::Transform& fallback) {
  const glm::vec3 from = model ? model->position() : fallback.position();
  return facing::FlatDirection(from, attack ? attack->LastTargetPosition() : from);
}

}  // namespace

// ---- RotateForwardToRVOVelocity -----------------------------------------------------------------

void RotateForwardToRVOVelocity::Describe(eng::Fields<RotateForwardToRVOVelocity>& f) {
  // Only settings and references are listed; desiredForward, angularVelocityRef, attackOverride
  // and lastPosition are working state that the component fills while it runs.
  f.Field("transformToRotate", &RotateForwardToRVOVelocity::transformToRotate);
  f.Field("transformToRotateArach", &RotateForwardToRVOVelocity::transformToRotateArach);
  f.Field("target", &RotateForwardToRVOVelocity::target);
  f.Field("attack", &RotateForwardToRVOVelocity::attack);
  f.Field("regularSmoothTime", &RotateForwardToRVOVelocity::regularSmoothTime);
  f.Field("attackSmoothTime", &RotateForwardToRVOVelocity::attackSmoothTime);
  f.Field("minSqVelocity", &RotateForwardToRVOVelocity::minSqVelocity);
}

void RotateForwardToRVOVelocity::Start() {
  ReInitWithAttack(attack.get());
  if (eng::Transform* t = transformToRotate.get()) desiredForward = t->forward();
  // Without this the first measurement would run from the world origin and look like a huge speed.
  if (PathfindMovement* m = target.get()) lastPosition = m->transform().position();
}

void RotateForwardToRVOVelocity::OnEnable() {
  // A new or re-pooled unit measures from where it stands, not from where it stood.
  if (PathfindMovement* m = target.get()) lastPosition = m->transform().position();
}

void RotateForwardToRVOVelocity::ReInitWithAttack(AutoAttack* newAttack) {
  // The old connection is dropped before the new one is made, so OnAttack answers to one attack at
  // a time. A null `newAttack` leaves the unit following its motion only. A turn already under way
  // is not cancelled, as attackOverride keeps its value.
  onAttack_ = {};
  attack = newAttack;
  if (newAttack) onAttack_ = newAttack->onAttackTriggered.Connect(this, [this] { OnAttack(); });
}

// The direction is fixed at the moment of the attack; a target that moves on is not tracked until
// the next attack event.
void RotateForwardToRVOVelocity::OnAttack() {
  desiredForward = AttackDirection(attack.get(), transformToRotate.get(), transform());
  attackOverride = true;
}

void RotateForwardToRVOVelocity::LateUpdate() {
  PathfindMovement* mover = target.get();
  if (mover && mover->RVO()) {
    glm::vec3 velocity(0);
    if (MeasureVelocity(mover->transform().position(), lastPosition, velocity)) {
      const float speedSq = eng::SqrMagnitude(velocity);
      // During an attack turn the motion may not replace desiredForward, but isMoving_ below is
      // still refreshed. The default threshold of 1.5 is a squared speed, about 1.22 units per
      // second. Slower motion keeps the last direction, so a halted unit does not twitch.
      if (speedSq > minSqVelocity && !attackOverride)
        desiredForward = facing::FlatDirection(glm::vec3(0), velocity);
      isMoving_ = speedSq > minSqVelocity;
    }
  }
  eng::Transform* model = transformToRotate.get();
  if (!model) return;
  if (facing::AngleBetween(model->forward(), desiredForward) > facing::kHoldDegrees) {
    // Attack turns use the shorter smooth time, 0.05 against 0.1 by default, so the model snaps to
    // its target faster than it follows its path.
    const glm::vec3 f = facing::DampForward(*model, desiredForward, angularVelocityRef,
                                            attackOverride ? attackSmoothTime : regularSmoothTime);
    // A zero answer means the main model was not turned this frame, so the alternative one is left
    // alone too.
    if (eng::Transform* alt = transformToRotateArach.get(); alt && eng::SqrMagnitude(f) > 0)
      alt->SetForward(f);
  } else {
    // The target is faced, so from the next measured frame motion may steer the model again.
    attackOverride = false;
  }
}

// ---- RotateForwardToRVOVelocityRVO --------------------------------------------------------------

void RotateForwardToRVOVelocityRVO::Describe(eng::Fields<RotateForwardToRVOVelocityRVO>& f) {
  f.Field("transformToRotate", &RotateForwardToRVOVelocityRVO::transformToRotate);
  f.Field("target", &RotateForwardToRVOVelocityRVO::target);
  f.Field("attack", &RotateForwardToRVOVelocityRVO::attack);
  f.Field("regularSmoothTime", &RotateForwardToRVOVelocityRVO::regularSmoothTime);
  f.Field("attackSmoothTime", &RotateForwardToRVOVelocityRVO::attackSmoothTime);
  f.Field("ignoreAttack", &RotateForwardToRVOVelocityRVO::ignoreAttack);
  f.Field("minSqVelocity", &RotateForwardToRVOVelocityRVO::minSqVelocity);
}

// The attack is connected once here; unlike RotateForwardToRVOVelocity, this component has no way
// to switch to another attack later.
void RotateForwardToRVOVelocityRVO::Start() {
  if (AutoAttack* a = attack.get())
    onAttack_ = a->onAttackTriggered.Connect(this, [this] { OnAttack(); });
  if (eng::Transform* t = transformToRotate.get()) desiredForward = t->forward();
  if (eng::NavAgent* agent = target.get()) lastPosition = agent->transform().position();
}

void RotateForwardToRVOVelocityRVO::OnEnable() {
  if (eng::NavAgent* agent = target.get()) lastPosition = agent->transform().position();
}

void RotateForwardToRVOVelocityRVO::OnAttack() {
  // Tested at each event, not at connection time, so the flag can be changed while the unit lives.
  if (ignoreAttack) return;
  desiredForward = AttackDirection(attack.get(), transformToRotate.get(), transform());
  attackOverride = true;
}

void RotateForwardToRVOVelocityRVO::LateUpdate() {
  if (eng::NavAgent* agent = target.get()) {
    glm::vec3 velocity(0);
    // MeasureVelocity has to stay first in this condition: it moves lastPosition on even while the
    // unit is slow or turning to a target. Placed after the other tests it would be skipped, and
    // the next measurement would divide the whole distance covered since by a single frame's time.
    if (MeasureVelocity(agent->transform().position(), lastPosition, velocity) &&
        eng::SqrMagnitude(velocity) > minSqVelocity && !attackOverride)
      desiredForward = facing::FlatDirection(glm::vec3(0), velocity);
  }
  eng::Transform* model = transformToRotate.get();
  if (!model) return;
  if (facing::AngleBetween(model->forward(), desiredForward) > facing::kHoldDegrees)
    facing::DampForward(*model, desiredForward, angularVelocityRef,
                        attackOverride ? attackSmoothTime : regularSmoothTime);
  else
    attackOverride = false;
}

// ---- RotateForwardToAttackDirection -------------------------------------------------------------

void RotateForwardToAttackDirection::Describe(eng::Fields<RotateForwardToAttackDirection>& f) {
  f.Field("transformToRotate", &RotateForwardToAttackDirection::transformToRotate);
  f.Field("attack", &RotateForwardToAttackDirection::attack);
  f.Field("attackSmoothTime", &RotateForwardToAttackDirection::attackSmoothTime);
  f.Field("regularSmoothTime", &RotateForwardToAttackDirection::regularSmoothTime);
  f.Field("minSqVelocity", &RotateForwardToAttackDirection::minSqVelocity);
}

void RotateForwardToAttackDirection::Start() {
  if (AutoAttack* a = attack.get())
    onAttack_ = a->onAttackTriggered.Connect(this, [this] { OnAttack(); });
  // Taken once, this is the resting direction that each later attack turn ends up returning to.
  if (eng::Transform* t = transformToRotate.get()) originalForward = t->forward();
  desiredForward = originalForward;
}

void RotateForwardToAttackDirection::OnAttack() {
  desiredForward = AttackDirection(attack.get(), transformToRotate.get(), transform());
  attackOverride = true;
}

void RotateForwardToAttackDirection::LateUpdate() {
  eng::Transform* model = transformToRotate.get();
  if (!model) return;
  // The turn has two phases. With a target 90 degrees away, the model damps towards it until 3
  // degrees or less remain; the else branch then makes originalForward the goal, and the following
  // frames damp back at the slower regularSmoothTime. A new attack during the return starts the
  // first phase again.
  if (facing::AngleBetween(model->forward(), desiredForward) > facing::kHoldDegrees) {
    if (attackOverride)
      facing::DampForward(*model, desiredForward, angularVelocityRef, attackSmoothTime);
    else
      facing::DampForward(*model, originalForward, angularVelocityRef, regularSmoothTime);
  } else {
    // Both resets belong together: clearing the flag selects the return branch, and restoring
    // desiredForward makes the angle test measure the way back. At rest they repeat without
    // effect.
    attackOverride = false;
    desiredForward = originalForward;
  }
}

// ---- QuickslingBarrelRotator --------------------------------------------------------------------

void QuickslingBarrelRotator::Describe(eng::Fields<QuickslingBarrelRotator>& f) {
  f.Field("transformToRotate", &QuickslingBarrelRotator::transformToRotate);
  f.Field("attack", &QuickslingBarrelRotator::attack);
  f.Field("attackSmoothTime", &QuickslingBarrelRotator::attackSmoothTime);
  f.Field("minSqVelocity", &QuickslingBarrelRotator::minSqVelocity);
}

void QuickslingBarrelRotator::Start() {
  if (AutoAttack* a = attack.get())
    onAttack_ = a->onAttackTriggered.Connect(this, [this] { OnAttack(); });
  if (eng::Transform* t = transformToRotate.get()) desiredForward = t->forward();
}

// No override flag is needed, because nothing but an attack changes desiredForward after Start;
// the barrel keeps its last aim until the next one.
void QuickslingBarrelRotator::OnAttack() {
  desiredForward = AttackDirection(attack.get(), transformToRotate.get(), transform());
}

void QuickslingBarrelRotator::LateUpdate() {
  eng::Transform* model = transformToRotate.get();
  if (model && facing::AngleBetween(model->forward(), desiredForward) > facing::kHoldDegrees)
    facing::DampForward(*model, desiredForward, angularVelocityRef, attackSmoothTime);
}

}  // namespace vostamar

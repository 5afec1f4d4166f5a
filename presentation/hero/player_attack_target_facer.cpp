/*
 * An attack event stores a wanted rotation and starts the hold clock; LateUpdate then does the
 * turning, a limited step each frame. While the clock runs the model turns to the target, and
 * afterwards `shouldReset` drives the turn back until the parent's facing is reached. The event
 * itself never rotates the model.
 */
#include "presentation/hero/player_attack_target_facer.h"

#include <cmath>

#include "combat/manual_attack.h"
#include "engine/content/fields.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace vostamar {

namespace {

constexpr float kSameRotationDot = 0.999999f;
constexpr float kLookBackMargin = 0.05f;

/// One step of `t`'s rotation towards `to`: none once they are equal, `to` itself once within a
/// dot product of 0.999999. Answers whether `t` has arrived.
bool TurnTowards(eng::Transform& t, const glm::quat& to, float maxDegrees) {
  const glm::quat current = t.rotation();
  if (current == to) return true;
  // A quaternion and its negation are the same rotation, so the sign of the dot product is
  // ignored.
  if (std::abs(glm::dot(current, to)) > kSameRotationDot) {
    t.SetRotation(to);
    return true;
  }
  t.SetRotation(eng::RotateTowards(current, to, maxDegrees));
  return false;
}

}  // namespace

void PlayerAttackTargetFacer::Describe(eng::Fields<PlayerAttackTargetFacer>& f) {
  f.Field("targetTransform", &PlayerAttackTargetFacer::targetTransform);
  f.Field("maxRotationDelta", &PlayerAttackTargetFacer::maxRotationDelta);
  f.Field("lookBackTime", &PlayerAttackTargetFacer::lookBackTime);
}

void PlayerAttackTargetFacer::AssignAttack(ManualAttack* newAttack) {
  // The negative value marks the authored hold as not yet taken. Each assignment starts again from
  // it, so one weapon's adjusted hold doesn't carry over to the next.
  if (authoredLookBackTime_ < 0) authoredLookBackTime_ = lookBackTime;
  onAttack_ = {};
  attack = newAttack;
  lookBackTime = authoredLookBackTime_;
  if (!newAttack) return;
  onAttack_ = newAttack->onAttack.Connect(this, [this] { UpdateTarget(); });
  // With an authored hold of 0.4 s, a cooldown of 0.3 s gives a hold of 0.35 s, while a cooldown
  // of 1 s keeps 0.4 s.
  if (!(newAttack->cooldownTime > lookBackTime))
    lookBackTime = newAttack->cooldownTime + kLookBackMargin;
}

void PlayerAttackTargetFacer::UpdateTarget() {
  const ManualAttack* a = attack.get();
  const eng::Transform* model = targetTransform.get();
  if (!a || !model) return;
  const glm::vec3 target = a->LastTargetPos();
  if (eng::SqrMagnitude(target) < 1e-10f) return;  // no target recorded
  glm::vec3 to = target - model->position();
  // Dropping the height keeps the model upright when the target stands higher or lower.
  to.y = 0;
  const float length = std::sqrt(eng::SqrMagnitude(to));
  // A target standing at the model gives no direction to look along: no turn.
  if (length <= 0.00001f) return;
  desiredForwardVector = to / length;
  desiredRotation = eng::LookRotation(desiredForwardVector, eng::kUp);
  lookClock = lookBackTime;
}

void PlayerAttackTargetFacer::LateUpdate() {
  eng::Transform* model = targetTransform.get();
  if (!model) return;
  const float dt = eng::Time::deltaTime();
  const float step = maxRotationDelta * dt;
  if (lookClock >= 0) {
    lookClock -= dt;
    TurnTowards(*model, desiredRotation, step);
    // The return starts on a later frame. A new attack sets the clock again, which leads back into
    // this branch and suspends a return under way.
    if (lookClock <= 0) shouldReset = true;
  } else if (shouldReset) {
    const eng::Transform* parent = model->parent();
    // The parent's rotation is read anew each frame, so the return follows a hero who turns
    // meanwhile.
    const glm::quat back = parent ? parent->rotation() : glm::quat(1, 0, 0, 0);
    if (TurnTowards(*model, back, step)) {
      model->SetLocalRotation(glm::quat(1, 0, 0, 0));  // exactly the parent's facing again
      shouldReset = false;
    }
  }
}

}  // namespace vostamar

#include "engine/navigation/nav_agent.h"

#include "engine/core/transform.h"
#include "engine/navigation/navigation_world.h"

namespace eng {

void NavAgent::SetTarget(const glm::vec3& point, float desiredSpeed, float maxSpeed,
                         const glm::vec3& endOfPath) {
  target_ = point;
  desiredSpeed_ = std::max(0.0f, desiredSpeed);
  maxSpeed_ = std::max(0.0f, maxSpeed);
  endOfPath_ = endOfPath;
  hasTarget_ = true;
  standing_ = false;
  JoinLateWorld();
}

void NavAgent::JoinLateWorld() {
  // A navigation world added after the agent was enabled still gets it at its first use.
  if (world_ || !isActiveAndEnabled()) return;
  if (NavigationWorld* w = NavigationWorld::Of(*this)) w->RegisterAgent(*this);
}

void NavAgent::SetStanding(bool value) {
  standing_ = value;
  if (value) velocity_ = glm::vec3(0);
}

glm::vec3 NavAgent::DesiredVelocity(const glm::vec3& position) const {
  if (!hasTarget_ || standing_) return glm::vec3(0);
  glm::vec3 to = target_ - position;
  to.y = 0;
  const float d = Magnitude(to);
  const float speed = std::min(desiredSpeed_, maxSpeed_);
  return d > 1e-4f && speed > 0 ? to / d * speed : glm::vec3(0);
}

glm::vec3 NavAgent::CalculateMovementDelta(float deltaTime) const {
  if (deltaTime <= 0) return glm::vec3(0);
  if (standing_) return glm::vec3(0);
  if (velocityOverride_ || !hasTarget_) return KeepOutOfStanding(transform().position(), velocity_ * deltaTime);
  const glm::vec3 pos = transform().position();
  // The avoidance update ran before this frame's target was set: keep the way it bent the
  // last desired velocity, applied to the current one, so a new target or a stop shows at once.
  const glm::vec3 desired = DesiredVelocity(pos);
  const glm::vec3 v =
      ClampMagnitude(simulated_ ? velocity_ + (desired - simulatedDesired_) : desired, maxSpeed_);
  glm::vec3 delta = v * deltaTime;
  // Never past the end of the path, however the avoidance bent the step.
  glm::vec3 toEnd = endOfPath_ - pos;
  toEnd.y = 0;
  const float remaining = Magnitude(toEnd);
  const float step = Magnitude(glm::vec3(delta.x, 0, delta.z));
  if (step > remaining && step > 0) delta *= remaining / step;
  return KeepOutOfStanding(pos, delta);
}

glm::vec3 NavAgent::KeepOutOfStanding(const glm::vec3& position, glm::vec3 delta) const {
  // Two passes: leaving one blocker can lead into another next to it.
  for (int pass = 0; pass < 2; ++pass) {
    for (const Blocker& b : blockers_) {
      glm::vec3 from = position - b.position;
      from.y = 0;
      glm::vec3 to = position + delta - b.position;
      to.y = 0;
      const float now = Magnitude(from);
      const float after = Magnitude(to);
      // Never closer than the bodies touch, nor closer than an overlap it already has.
      const float least = std::min(b.reach, now);
      if (after >= least) continue;
      const glm::vec3 dir = after > 1e-5f ? to / after : (now > 1e-5f ? from / now : glm::vec3(1, 0, 0));
      const glm::vec3 end = b.position + dir * least;
      delta.x = end.x - position.x;
      delta.z = end.z - position.z;
    }
  }
  return delta;
}

void NavAgent::SetVelocity(const glm::vec3& v) {
  velocity_ = v;
  velocityOverride_ = true;
  standing_ = false;
  JoinLateWorld();
}

void NavAgent::OnEnable() {
  if (NavigationWorld* w = NavigationWorld::Of(*this)) w->RegisterAgent(*this);
}

void NavAgent::OnDisable() {
  if (world_) world_->UnregisterAgent(*this);
  simulated_ = false;
  hasTarget_ = false;
  standing_ = false;
  blockers_.clear();
  velocity_ = glm::vec3(0);
}

bool NavAgent::MoveOnMesh(const glm::vec3& target, glm::vec3& out) {
  return world_ && world_->MoveOnMesh(*this, target, out);
}

}  // namespace eng

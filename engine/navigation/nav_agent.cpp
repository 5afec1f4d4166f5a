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
  JoinLateWorld();
}

void NavAgent::JoinLateWorld() {
  // A navigation world added after the agent was enabled still gets it at its first use.
  if (world_ || !isActiveAndEnabled()) return;
  if (NavigationWorld* w = NavigationWorld::Of(*this)) w->RegisterAgent(*this);
}

glm::vec3 NavAgent::CalculateMovementDelta(float deltaTime) const {
  if (deltaTime <= 0) return glm::vec3(0);
  glm::vec3 v = velocity_;
  const glm::vec3 pos = transform().position();
  if (!simulated_ && hasTarget_) {
    // No avoidance update has run since the agent joined: head straight for the target.
    glm::vec3 to = target_ - pos;
    to.y = 0;
    const float d = Magnitude(to);
    v = d > 1e-4f ? to / d * std::min(desiredSpeed_, maxSpeed_) : glm::vec3(0);
  }
  if (hasTarget_) v = ClampMagnitude(v, maxSpeed_);
  glm::vec3 delta = v * deltaTime;
  if (hasTarget_) {
    // Never past the end of the path, however the avoidance bent the step.
    glm::vec3 toEnd = endOfPath_ - pos;
    toEnd.y = 0;
    const float remaining = Magnitude(toEnd);
    const float step = Magnitude(glm::vec3(delta.x, 0, delta.z));
    if (step > remaining && step > 0) delta *= remaining / step;
  }
  return delta;
}

void NavAgent::SetVelocity(const glm::vec3& v) {
  velocity_ = v;
  velocityOverride_ = true;
  JoinLateWorld();
}

void NavAgent::OnEnable() {
  if (NavigationWorld* w = NavigationWorld::Of(*this)) w->RegisterAgent(*this);
}

void NavAgent::OnDisable() {
  if (world_) world_->UnregisterAgent(*this);
  simulated_ = false;
  hasTarget_ = false;
  velocity_ = glm::vec3(0);
}

}  // namespace eng

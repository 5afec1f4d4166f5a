#include "engine/physics/character_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/physics_world.h"

namespace eng {
namespace {

/// Distance kept between the capsule and what it touches, so the next sweep starts free.
constexpr float kGap = 0.01f;
/// How far below the capsule ground still counts as touched when the move has no downward part.
constexpr float kGroundProbe = 2 * kGap;
constexpr int kSlideIterations = 4;

}  // namespace

ColliderShape CharacterController::shape() const {
  const Transform& t = transform();
  const glm::vec3 scale = glm::abs(t.lossyScale());
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.center = t.TransformPoint(center);
  s.axis = 1;  // upright whatever the transform's rotation
  s.radius = std::fabs(radius) * std::max(scale.x, scale.z);
  s.halfSegment = std::max(std::fabs(height) * scale.y * 0.5f - s.radius, 0.0f);
  return s;
}

int CharacterController::Move(const glm::vec3& motion) {
  PhysicsWorld* world = physicsData().world;
  if (!world || !isActiveAndEnabled()) {
    Log::Warning("CharacterController.Move called on an inactive controller.", &gameObject());
    return None;
  }
  if (!std::isfinite(motion.x) || !std::isfinite(motion.y) || !std::isfinite(motion.z))
    return flags_;
  if (Magnitude(motion) < minMoveDistance) return flags_;
  world->SyncForQuery();

  const ColliderShape start = shape();
  const glm::vec3 up = kUp;
  const float maxSlopeCos = std::cos(Clamp(slopeLimit, 0.0f, 90.0f) * kDeg2Rad);
  const float vertical = glm::dot(motion, up);
  const glm::vec3 horizontal = motion - up * vertical;
  const bool walking = SqrMagnitude(horizontal) > 1e-12f;

  auto attempt = [&](float step, glm::vec3& pos, int& flags) -> bool {
    PhysicsWorld::SweepHit hit;
    flags = None;
    // Up: the step height (when walking) and any upward part of the motion.
    float raised = 0;
    const float upDist = step + std::max(vertical, 0.0f);
    if (upDist > 0) {
      if (world->SweepController(*this, pos, up, upDist + kGap, hit)) {
        raised = std::max(hit.distance - kGap, 0.0f);
        if (vertical > 0) flags |= Above;
      } else {
        raised = upDist;
      }
      pos += up * raised;
    }
    const float stepRaised = std::min(raised, step);
    // Sideways: slide along what is hit; slopes too steep to walk count as walls.
    glm::vec3 remaining = horizontal;
    for (int i = 0; i < kSlideIterations && SqrMagnitude(remaining) > 1e-12f; ++i) {
      const float dist = Magnitude(remaining);
      const glm::vec3 dir = remaining / dist;
      if (!world->SweepController(*this, pos, dir, dist + kGap, hit)) {
        pos += remaining;
        break;
      }
      const float moved = std::max(hit.distance - kGap, 0.0f);
      pos += dir * moved;
      glm::vec3 n = hit.normal;
      if (glm::dot(n, up) < maxSlopeCos) {
        flags |= Sides;
        n = Normalized(n - up * glm::dot(n, up));
      }
      remaining = dir * (dist - moved);
      if (SqrMagnitude(n) > 0) remaining -= n * glm::dot(remaining, n);
    }
    // Down: undo the step and apply any downward motion; touch the ground if it is close.
    const float downDist = stepRaised + std::max(-vertical, 0.0f);
    const float probe = std::max(downDist, kGroundProbe);
    if (world->SweepController(*this, pos, -up, probe + kGap, hit)) {
      const float moved = std::min(std::max(hit.distance - kGap, 0.0f), probe);
      pos -= up * moved;
      if (glm::dot(hit.normal, up) > 0) flags |= Below;
      // Stepping up onto ground too steep to stand on does not count: walk without the step.
      if (step > 0 && stepRaised > 0 && glm::dot(hit.normal, up) < maxSlopeCos) return false;
    } else {
      pos -= up * downDist;
    }
    return true;
  };

  const glm::vec3 center0 = world->Depenetrate(*this, start.center, kGap);
  glm::vec3 pos = center0;
  int flags = None;
  const float step = walking ? std::max(stepOffset, 0.0f) : 0.0f;
  if (!attempt(step, pos, flags)) {
    pos = center0;
    attempt(0.0f, pos, flags);
  }

  const glm::vec3 offset = pos - start.center;
  transform().SetPosition(transform().position() + offset);
  world->PlaceController(*this);
  const float dt = Time::deltaTime();
  velocity_ = dt > 0 ? offset / dt : glm::vec3(0);
  flags_ = flags;
  return flags;
}

}  // namespace eng

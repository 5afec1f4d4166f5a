/*
 * Forwards a body's calls to the physics world it belongs to, and falls back to stored velocities
 * or to the transform while it has none. OnEnable and OnDisable ask the world to add or remove the
 * body, and `physics_.world` decides the route in each accessor. Forces have no fallback: without
 * a world, or on a kinematic body, they are dropped.
 */
#include "engine/physics/rigidbody.h"

#include "engine/physics/physics_world.h"

namespace eng {

void Rigidbody::OnEnable() {
  if (Engine* e = engine()) PhysicsWorld::Of(*e).Add(*this);
}

void Rigidbody::OnDisable() {
  if (physics_.world) physics_.world->Remove(*this);
}

glm::vec3 Rigidbody::velocity() const {
  return physics_.world ? physics_.world->Velocity(*this) : physics_.velocity;
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
  if (physics_.world)
    physics_.world->SetVelocity(*this, v);
  else
    physics_.velocity = v;
}

glm::vec3 Rigidbody::angularVelocity() const {
  return physics_.world ? physics_.world->AngularVelocity(*this) : physics_.angularVelocity;
}

// The stored spin is clamped here by length: with a limit of 7, (0, 14, 0) is kept as (0, 7, 0). A
// negative limit counts as zero.
void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
  if (physics_.world)
    physics_.world->SetAngularVelocity(*this, w);
  else
    physics_.angularVelocity = ClampMagnitude(w, std::max(maxAngularVelocity, 0.0f));
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
  if (!physics_.world || isKinematic) return;
  switch (mode) {
    case ForceMode::Force:
      physics_.world->ApplyForce(*this, force, nullptr, false);
      break;
    case ForceMode::Acceleration:
      // Multiplied by the mass so that the mass cancels out: 3 on a body of mass 2 is applied as a
      // force of 6. The floor equals the one the world sync gives Bullet, so the two agree for
      // tiny masses.
      physics_.world->ApplyForce(*this, force * std::max(mass, 1e-4f), nullptr, false);
      break;
    case ForceMode::Impulse:
      physics_.world->ApplyForce(*this, force, nullptr, true);
      break;
    case ForceMode::VelocityChange:
      SetVelocity(velocity() + force);
      break;
  }
}

void Rigidbody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& position,
                                   ForceMode mode) {
  if (!physics_.world || isKinematic) return;
  const float m = std::max(mass, 1e-4f);
  switch (mode) {
    case ForceMode::Force:
      physics_.world->ApplyForce(*this, force, &position, false);
      break;
    case ForceMode::Acceleration:
      physics_.world->ApplyForce(*this, force * m, &position, false);
      break;
    case ForceMode::Impulse:
      physics_.world->ApplyForce(*this, force, &position, true);
      break;
    case ForceMode::VelocityChange:
      // Applied as an impulse, unlike in AddForce, because a push away from the centre must also
      // change the spin.
      physics_.world->ApplyForce(*this, force * m, &position, true);
      break;
  }
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
  if (!physics_.world || isKinematic) return;
  switch (mode) {
    case ForceMode::Force:
      physics_.world->ApplyTorque(*this, torque, false);
      break;
    case ForceMode::Impulse:
      physics_.world->ApplyTorque(*this, torque, true);
      break;
    // Both change the spin regardless of the inertia; acceleration over one fixed step.
    case ForceMode::Acceleration:
      // With a fixed step of 0.02 s, a torque of 5 adds 0.1 radians per second per call.
      SetAngularVelocity(angularVelocity() + torque * Time::fixedDeltaTime());
      break;
    case ForceMode::VelocityChange:
      SetAngularVelocity(angularVelocity() + torque);
      break;
  }
}

// Prefers the simulated pose, which can be ahead of the transform; when Pose reports none, the
// transform answers.
glm::vec3 Rigidbody::position() const {
  glm::vec3 p;
  glm::quat q;
  if (physics_.world && physics_.world->Pose(*this, p, q)) return p;
  return transform().position();
}

glm::quat Rigidbody::rotation() const {
  glm::vec3 p;
  glm::quat q;
  if (physics_.world && physics_.world->Pose(*this, p, q)) return q;
  return transform().rotation();
}

// Passes just the position; the null rotation marks the half that is not requested, and
// MoveRotation does the reverse. Without a world the transform moves at once.
void Rigidbody::MovePosition(const glm::vec3& p) {
  if (physics_.world)
    physics_.world->MoveKinematic(*this, &p, nullptr);
  else
    transform().SetPosition(p);
}

void Rigidbody::MoveRotation(const glm::quat& q) {
  if (physics_.world)
    physics_.world->MoveKinematic(*this, nullptr, &q);
  else
    transform().SetRotation(q);
}

}  // namespace eng

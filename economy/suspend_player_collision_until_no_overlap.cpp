/*
 * Turns an object's solid colliders into triggers and polls every frame until an enlarged capsule
 * around the tracked hero meets none of them. Awake gathers the collider list that Trigger,
 * SwitchBack and the overlap test share, so it has to run before the first Trigger. Update does
 * nothing unless `suspended` is set.
 */
#include "economy/suspend_player_collision_until_no_overlap.h"

#include "economy/player_manager.h"
#include "economy/player_movement.h"
#include "engine/content/fields.h"
#include "engine/core/transform.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"

namespace vostamar {

void SuspendPlayerCollisionUntilNoOverlap::Describe(
    eng::Fields<SuspendPlayerCollisionUntilNoOverlap>& f) {
  using S = SuspendPlayerCollisionUntilNoOverlap;
  f.Field("triggerOnEnable", &S::triggerOnEnable);
  f.Field("scanLayer", &S::scanLayer);
  f.Field("suspended", &S::suspended);
  f.Method("Trigger", &S::Trigger);
  f.Method("SwitchBack", &S::SwitchBack);
}

void SuspendPlayerCollisionUntilNoOverlap::Awake() {
  targetColliders.clear();
  // Colliders that are already triggers are left out, because SwitchBack clears isTrigger on the
  // whole list and would make them solid.
  for (eng::Collider* c : GetComponentsInChildren<eng::Collider>(false))
    if (!c->isTrigger) targetColliders.emplace_back(c);
}

void SuspendPlayerCollisionUntilNoOverlap::OnEnable() {
  if (triggerOnEnable) Trigger();
}

void SuspendPlayerCollisionUntilNoOverlap::Trigger() {
  if (!PlayerManager::Instance()) return;
  suspended = true;
  // Cleared first, so that finding no hero leaves no target; the next Update then sees no overlap
  // and makes the colliders solid again.
  trackedTarget.reset();
  if (PlayerMovement* hero = PlayerManager::GetClosestPlayer(transform().position()))
    trackedTarget = hero->GetComponent<eng::CharacterController>();
  for (auto& c : targetColliders)
    if (eng::Collider* collider = c.get()) collider->isTrigger = true;
}

void SuspendPlayerCollisionUntilNoOverlap::SwitchBack() {
  suspended = false;
  for (auto& c : targetColliders)
    if (eng::Collider* collider = c.get()) collider->isTrigger = false;
}

bool SuspendPlayerCollisionUntilNoOverlap::StillOverlapsHero() {
  const eng::CharacterController* cc = trackedTarget.get();
  if (!cc) return false;
  const glm::vec3 p = cc->transform().position();
  // A height of 2 gives h = 2 * 0.5 * 3.5 = 3.5, the distance from the centre to each end point.
  const float h = cc->height * 0.5f * EXTEND_PLAYER_RADIUS_MULTI;
  overlaps.clear();
  // The own colliders are triggers during this query, so it must include triggers, and scanLayer
  // must cover their layers to find them.
  for (eng::Collider* found : eng::Physics::OverlapCapsule(
           p + glm::vec3(0, -h, 0), p + glm::vec3(0, h, 0),
           cc->radius * EXTEND_PLAYER_RADIUS_MULTI, scanLayer,
           eng::QueryTriggerInteraction::Collide))
    overlaps.emplace_back(found);
  for (const auto& found : overlaps)
    for (const auto& own : targetColliders)
      if (own == found) return true;
  return false;
}

void SuspendPlayerCollisionUntilNoOverlap::Update() {
  if (!suspended) return;
  if (!StillOverlapsHero()) SwitchBack();
}

}  // namespace vostamar

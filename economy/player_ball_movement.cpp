/*
 * Turns movement input into changes of a rigid body's velocity and turns contact with enemies into
 * damage. MoveScript does the work of a frame in order: accelerate, search for colliders around
 * the ball, pass each to DealWithColliderHit, then advance the clock and drop expired hits.
 * FixedUpdate makes this object follow the ball. The two recent-hit lists run in parallel and
 * carry the cooldown from one frame to the next.
 */
#include "economy/player_ball_movement.h"

#include <cmath>
#include <string>

#include "combat/hp.h"
#include "combat/weapon.h"
#include "core/tagged_object.h"
#include "economy/blacksmith_upgrades.h"
#include "economy/player_upgrade_manager.h"
#include "economy/recent_hits.h"
#include "engine/content/fields.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

namespace vostamar {

void PlayerBallMovement::Describe(eng::Fields<PlayerBallMovement>& f) {
  f.template Base<PlayerMovement>();
  f.Field("rigidbody", &PlayerBallMovement::rigidbody);
  f.Field("targetPosition", &PlayerBallMovement::targetPosition);
  f.Field("playerHp", &PlayerBallMovement::playerHp);
  f.Field("selfInflictedDamagePerHit", &PlayerBallMovement::selfInflictedDamagePerHit);
  f.Field("lmRecieveDamage", &PlayerBallMovement::lmRecieveDamage);
  f.Field("damage", &PlayerBallMovement::damage);
  f.Field("cooldownPerObject", &PlayerBallMovement::cooldownPerObject);
  f.Field("time", &PlayerBallMovement::time);
  f.Field("myCollider", &PlayerBallMovement::myCollider);
}

void PlayerBallMovement::Start() {
  PlayerMovement::Start();
  playerMovement = GetComponentInParent<PlayerMovement>();
  upgradeManager = PlayerUpgradeManager::instance;
  blacksmithUpgrades = BlacksmithUpgrades::instance;
  // The ball pulls along world down by the size of `gravity`; a negative value (the walking
  // hero's default) would otherwise push it up.
  if (gravity < 0)
    eng::Log::Warning("PlayerBallMovement on '" + gameObject().name() + "': gravity " +
                          std::to_string(gravity) +
                          " is negative; the ball pulls down by its size.",
                      this);
}

// A missing hub or blacksmith counts as factor 1. The product is read for each hit, so a changed
// upgrade applies from the next hit on.
float PlayerBallMovement::DamageMultiplyer() {
  PlayerUpgradeManager* hub = upgradeManager.get();
  const BlacksmithUpgrades* smith = blacksmithUpgrades.get();
  return (hub ? hub->PlayerDamageMultiplyer() : 1) * (smith ? smith->meleeDamage : 1);
}

void PlayerBallMovement::MoveScript(glm::vec2 inputVector) {
  const float dt = eng::Time::deltaTime();
  // The input becomes a velocity change for this frame, added to what the ball already has, so the
  // ball keeps rolling when the input stops.
  glm::vec3 a = InputDirection(inputVector) * dt;
  if (dead) {
    slowedFor = -1;
    a *= moveSpeedWhenDead;
  } else {
    a *= SpeedFactor();
  }
  eng::Rigidbody* body = rigidbody.get();
  if (body) {
    body->SetVelocity(body->velocity() + a);
    // The sign of gravity is dropped: at gravity -10 and a frame of 0.02 s the ball gains 0.2 of
    // downward speed.
    body->SetVelocity(body->velocity() + glm::vec3(0, -1, 0) * std::abs(gravity) * dt);
  }

  // A dead hero still rolls but hits nothing. The search radius is the collider's radius times its
  // x scale, so 0.5 at scale 2 searches 1 unit; without a collider it is 0.
  if (!dead && body) {
    const eng::SphereCollider* sphere = myCollider.get();
    const float radius =
        sphere ? sphere->radius * sphere->transform().localScale().x : 0;
    const int found = eng::Physics::OverlapSphere(body->position(), radius, tempColliders.data(),
                                                  kOverlapBufferSize, lmRecieveDamage);
    for (int i = 0; i < found && tempColliders[i]; ++i) {
      // A hit may destroy what later entries name; look each one up again.
      eng::Ref<eng::Collider> other(tempColliders[i]);
      if (eng::Collider* c = other.get()) DealWithColliderHit(*c);
    }
    // Clears the raw pointers so that none outlives the frame in which its collider was found.
    tempColliders.fill(nullptr);
  }

  // Runs for a dead hero too, so cooldowns keep expiring. Hits of this frame carry the time before
  // this step.
  time += dt;
  ForgetOldHits();
}

void PlayerBallMovement::ForgetOldHits() {
  // The namespace is spelled out because the member of the same name would otherwise hide the free
  // function.
  vostamar::ForgetOldHits(recentlyHit, recentlyHitWhen, time, cooldownPerObject);
}

void PlayerBallMovement::DealWithColliderHit(eng::Collider& other) {
  TaggedObject* t = other.GetComponentInParent<TaggedObject>();
  if (!t || !t->Contains(TagManager::ETag::EnemyOwned)) return;
  if (WasHitLately(recentlyHit, t)) return;
  // Taken before any damage, since the hit may destroy the enemy and the list must not hold a raw
  // pointer to it.
  eng::Ref<TaggedObject> target(t);
  const float factor = DamageMultiplyer();
  const eng::Rigidbody* body = rigidbody.get();
  const float ballSpeed = body ? eng::Magnitude(body->velocity()) : 0;
  // Speed scales only the enemy's damage: factor 1.5 at speed 4 passes 6 to the damage table,
  // while the hero pays 1 * 1.5 = 1.5 at any speed. The hero pays, and the cooldown starts, even
  // if the enemy has no Hp.
  if (Hp* victim = t->GetComponent<Hp>())
    victim->TakeDamage(Weapon::CalculateDamageGeneral(t, damage, factor * ballSpeed), nullptr,
                       false, true);
  if (Hp* own = playerHp.get()) own->TakeDamage(selfInflictedDamagePerHit * factor, nullptr, false, true);
  // Both lists must grow together; an entry's time is found by its index.
  recentlyHit.push_back(target);
  recentlyHitWhen.push_back(time);
}

void PlayerBallMovement::FixedUpdate() {
  const eng::Transform* target = targetPosition.get();
  // Only the position is followed. The roll goes to the mesh alone, so this object keeps its own
  // rotation.
  if (target) transform().SetPosition(target->position());
  const eng::Rigidbody* body = rigidbody.get();
  if (eng::Transform* mesh = meshParent.get(); mesh && body) mesh->SetRotation(body->rotation());
}

}  // namespace vostamar

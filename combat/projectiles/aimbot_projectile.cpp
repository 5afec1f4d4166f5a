/*
 * Flies a projectile towards a moving target, or to a fixed point when there is no living one.
 * Fire sets up the whole flight state and takes the first step; Update then calls FlightStep until
 * it hits or is ended early. The straight-line position is kept apart from the shown one, which
 * adds the arc. Lingering objects are detached at launch, moved along with the shot, and given
 * their own lifetime when the projectile is destroyed.
 */
#include "combat/projectiles/aimbot_projectile.h"

#include "combat/hp.h"
#include "combat/weapon.h"
#include "combat/weapon_damage_dealer.h"
#include "core/tagged_object.h"
#include "core/utils/disable_pooled_object_after_time.h"
#include "core/utils/object_pools.h"
#include "engine/content/fields.h"
#include "engine/content/instantiate.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/trail_renderer.h"

namespace vostamar {

void AimbotProjectile::LingeringObject::Describe(eng::Fields<LingeringObject>& f) {
  f.Field("target", &LingeringObject::target);
  f.Field("lifetime", &LingeringObject::lifetime);
}

void AimbotProjectile::Describe(eng::Fields<AimbotProjectile>& f) {
  f.Field("shakeCameraOnDestroy", &AimbotProjectile::shakeCameraOnDestroy);
  f.Field("objectsToUnparentOnDestroy", &AimbotProjectile::objectsToUnparentOnDestroy);
  f.Field("spawnOnHit", &AimbotProjectile::spawnOnHit);
  f.Field("onHit", &AimbotProjectile::onHit);
}

// Height of a parabola that is zero at both ends and highest halfway. With length 10, offset 2 and
// factor 0.5 the peak is 6; at 2.5 travelled t is -0.5 and the lift is 4.5.
float AimbotProjectile::ArcLift(float travelled, float length, float parabulaFactor,
                                float parabulaOffset) {
  if (length <= 0.001f) return 0;
  // Clamped: when the aim point moves towards the shooter the travelled part can exceed the
  // length, and an unclamped t would dip the projectile below its straight path.
  const float t = eng::Clamp(2 * travelled / length - 1, -1.0f, 1.0f);
  // A negative offset larger than the length gives a flat flight instead of a downward arc.
  const float h = std::fmax(0.0f, (length + parabulaOffset) * parabulaFactor);
  return (1 - t * t) * h;
}

void AimbotProjectile::Start() {
  isPooledItem = GetComponent<ReturnGameObjectToPool>() != nullptr;
  for (auto& l : objectsToUnparentOnDestroy)
    if (eng::GameObject* g = l.target.get())
      if (!g->GetComponent<DisablePooledObjectAfterTime>())
        g->AddComponent<DisablePooledObjectAfterTime>();
}

// Rewrites target, positions, range and speed, because a pooled projectile still holds those of
// its last flight. A null or dead target leaves only backupTarget to fly to.
void AimbotProjectile::Fire(std::shared_ptr<Weapon> firingWeapon, Hp* target, float chaseRange,
                            const glm::vec3& backupTarget, TaggedObject* shooter,
                            float damageMultiplyer, float projectileSpeedMultiplyer) {
  firedBy = shooter;
  weapon = std::move(firingWeapon);
  if (target && target->alive()) {
    targetTransform = &target->transform();
    targetHp = target;
    targetTaggedObject = target->TaggedObj();
    rememberTarget = target->transform().position();
    TaggedObject* t = targetTaggedObject.get();
    targetIsFlying = t && t->Contains(ETag::Flying);
  } else {
    targetTransform.reset();
    targetHp.reset();
    targetTaggedObject.reset();
    targetIsFlying = false;
    rememberTarget = backupTarget;
  }
  const glm::vec3 here = transform().position();
  myLinearPosition = spawnPosition = previousPosition = here;
  // Fired again from a pool: its trails start here, not where it last flew.
  gameObject().ForEachComponentInChildren<eng::TrailRenderer>(
      [](eng::TrailRenderer* trail) { trail->Clear(); });
  finalDamageMultiplyer = damageMultiplyer;
  // The range always covers the starting distance plus half a unit: a chase range of 8 with the
  // aim point 12 away becomes 12.5.
  remainingRange = std::fmax(chaseRange, eng::Distance(spawnPosition, rememberTarget) + 0.5f);
  for (auto& l : objectsToUnparentOnDestroy)
    if (eng::GameObject* g = l.target.get()) g->transform().SetParent(nullptr, true);
  speed = weapon ? weapon->projectileSpeed * projectileSpeedMultiplyer : 0;
  inFlight_ = true;
  // The first step happens here, so a target closer than one step is hit before Fire returns.
  FlightStep(eng::Time::deltaTime());
}

void AimbotProjectile::Update() {
  if (inFlight_) FlightStep(eng::Time::deltaTime());
}

// Returns true while the projectile is still flying, false once it has hit or ended.
bool AimbotProjectile::FlightStep(float deltaTime) {
  if (!inFlight_) return false;
  eng::Transform* followed = targetTransform.get();
  if (followed) {
    Hp* hp = targetHp.get();
    // The aim point is refreshed only while the target reference holds; after that the last one
    // stays the destination.
    rememberTarget = hp ? Weapon::AimPointOf(*hp, spawnPosition) : followed->position();
  }
  const float step = speed * deltaTime;
  const float d = eng::Distance(myLinearPosition, rememberTarget);
  // Comparing the step with the distance left keeps a fast projectile from jumping past its aim
  // point.
  if (step >= d) {
    inFlight_ = false;
    transform().SetPosition(rememberTarget);
    Weapon* w = weapon.get();
    Hp* hp = targetHp.get();
    // Direct damage needs a target still being followed; a shot at a bare point, or one whose
    // range ran out, still spawns its hit objects below.
    if (w && hp && targetTaggedObject && followed)
      w->DealDamage(hp, finalDamageMultiplyer, firedBy.get(), false);
    if (w) {
      eng::GameObject* hit =
          targetIsFlying ? w->SpawnWhenTargetingAir() : w->SpawnWhenTargetingGround();
      if (hit) {
        // The reference is read again because the damage just dealt may have removed the target;
        // the projectile's own position then serves.
        eng::Transform* still = targetTransform.get();
        hit->transform().SetPositionAndRotation(still ? still->position() : transform().position(),
                                                glm::quat(1, 0, 0, 0));
        hit->SetActive(true);
        const float m = finalDamageMultiplyer * w->BlacksmithMulti();
        for (WeaponDamageDealer* dealer : hit->GetComponents<WeaponDamageDealer>())
          dealer->damageMultiplyer = m;
      }
    }
    if (spawnOnHit.valid())
      eng::Instantiate(spawnOnHit, transform().position(), glm::quat(1, 0, 0, 0));
    onHit.Invoke();
    DestroyProjectile();
    return false;
  }
  // The check avoids dividing by a distance close to zero.
  if (d > 0.00001f) myLinearPosition += (rememberTarget - myLinearPosition) / d * step;
  const Weapon* w = weapon.get();
  // The length runs to the current aim point, so the arc is reshaped as the target moves.
  const float lift = w ? ArcLift(eng::Distance(myLinearPosition, spawnPosition),
                                 eng::Distance(spawnPosition, rememberTarget),
                                 w->projectileParabulaFactor, w->projectileParabulaOffset)
                       : 0;
  const glm::vec3 shown = myLinearPosition + eng::kUp * lift;
  transform().SetPosition(shown);
  if (w && w->projectileFacingDirection == Weapon::EFacingDirection::FaceVictim &&
      eng::Distance(shown, previousPosition) > 0.00001f)
    transform().SetRotation(eng::LookRotation(shown - previousPosition));
  previousPosition = shown;
  for (auto& l : objectsToUnparentOnDestroy)
    if (eng::GameObject* g = l.target.get()) g->transform().SetPosition(shown);
  remainingRange -= step;
  // Spent range does not end the flight: it stops the chase, and the projectile goes on to the
  // last aim point.
  if (remainingRange <= 0) targetTransform.reset();
  if (ShouldBeDestroyedAheadOfTime()) {
    inFlight_ = false;
    DestroyProjectile();
    return false;
  }
  return true;
}

void AimbotProjectile::ResetDisabledObjects() {
  for (auto& l : objectsToUnparentOnDestroy)
    if (eng::GameObject* g = l.target.get())
      if (auto* d = g->GetComponent<DisablePooledObjectAfterTime>()) d->ResetDisabledObject();
}

void AimbotProjectile::DestroyProjectile() {
  inFlight_ = false;
  DestroyPoolObject(false);
}

void AimbotProjectile::OnDestroy() {
  PooledObject::OnDestroy();
  for (auto& l : objectsToUnparentOnDestroy) {
    eng::GameObject* g = l.target.get();
    if (!g) continue;
    auto* d = g->GetComponent<DisablePooledObjectAfterTime>();
    // Pooled projectiles need their lingering objects again, so those are disabled after their
    // lifetime rather than destroyed.
    if (isPooledItem && d)
      d->DisableAfter(l.lifetime);
    else
      eng::Destroy(g, l.lifetime);
  }
}

}  // namespace vostamar

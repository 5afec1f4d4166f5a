/*
 * Drops bolts from a countdown in Update that dusk arms and dawn stops by clearing
 * `effectRunning`. SpawnBolt picks the place from the hero's position and the tag search, then
 * scales the strike of the new instance.
 */
#include "economy/temple_ice_and_fire.h"

#include "combat/spawned_attacks/spawn_attack_after.h"
#include "core/tagged_object.h"
#include "economy/player_movement.h"
#include "engine/content/fields.h"
#include "engine/content/instantiate.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace vostamar {

void TempleIceAndFire::Describe(eng::Fields<TempleIceAndFire>& f) {
  f.Base<TempleUpgrade>();
  f.Field("boltCooldown", &TempleIceAndFire::boltCooldown);
  f.Field("boltDamage", &TempleIceAndFire::boltDamage);
  f.Field("iceBolt", &TempleIceAndFire::iceBolt);
  f.Field("targetMustHaveTags", &TempleIceAndFire::targetMustHaveTags);
  f.Field("targetMayNotHaveTags", &TempleIceAndFire::targetMayNotHaveTags);
}

void TempleIceAndFire::EnableEffectAtDusk() {
  effectRunning = true;
  // With a cooldown of 2 the first bolt falls after 1 second and later ones 2 seconds apart.
  timeTillNextTick = boltCooldown * 0.5f;
  if (PlayerMovement* hero = PlayerMovement::instance.get())
    playerTransform = &hero->transform();
}

void TempleIceAndFire::Update() {
  if (!effectRunning) return;
  timeTillNextTick -= eng::Time::deltaTime();
  if (timeTillNextTick > 0) return;
  // Set to the full cooldown rather than added to it, so a long frame yields one bolt and its
  // overshoot is dropped.
  timeTillNextTick = boltCooldown;
  SpawnBolt();
}

eng::GameObject* TempleIceAndFire::SpawnBolt() {
  const eng::Transform* hero = playerTransform.get();
  if (!hero) {
    // Covers a hero that was absent at dusk or has been replaced since; the lookup is tried again
    // on each spawn without a transform.
    if (PlayerMovement* mover = PlayerMovement::instance.get()) playerTransform = &mover->transform();
    hero = playerTransform.get();
  }
  if (!hero || !iceBolt.valid()) return nullptr;
  glm::vec3 at = hero->position();
  closestObject = {};
  if (TagManager* tags = TagManager::instance.get()) {
    // The limit is squared: 10,000,000 means a reach of about 3162 units.
    tags->FindClosestTaggedObjectsWithTags(at, targetMustHaveTags, targetMayNotHaveTags,
                                           closestObject, DistSqr(kSearchRangeSqr));
    if (closestObject[0]) at = closestObject[0]->transform().position();
  }
  // The raw pointer is dropped once its position is read, so none is kept between bolts.
  closestObject = {};
  eng::GameObject* bolt = eng::Instantiate(iceBolt, at, glm::quat(1, 0, 0, 0));
  if (bolt)
    if (SpawnAttackAfter* strike = bolt->GetComponent<SpawnAttackAfter>())
      strike->damageMultiplyer *= boltDamage;
  return bolt;
}

}  // namespace vostamar

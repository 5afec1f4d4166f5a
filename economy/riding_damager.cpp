/*
 * Tramples enemies around the moving mount. Start reads the two perks and gathers the hero's
 * parts; Update then searches a box each frame and passes each collider to DealWithColliderHit,
 * which damages, slows and records the enemy. The two hit lists run in parallel and share the
 * clock `time`, so an entry must be added to or removed from both at once.
 */
#include "economy/riding_damager.h"

#include <cmath>

#include "combat/hp.h"
#include "combat/pathfind_movement.h"
#include "combat/weapon.h"
#include "core/perk_system/perk_manager.h"
#include "core/tagged_object.h"
#include "economy/blacksmith_upgrades.h"
#include "economy/player_movement.h"
#include "economy/player_upgrade_manager.h"
#include "economy/recent_hits.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"

namespace vostamar {

void RidingDamager::Describe(eng::Fields<RidingDamager>& f) {
  f.Field("playerHp", &RidingDamager::playerHp);
  f.Field("selfInflictedDamagePerHit", &RidingDamager::selfInflictedDamagePerHit);
  f.Field("requiredUpgradeForRidingDamage", &RidingDamager::requiredUpgradeForRidingDamage);
  f.Field("requiredUpgradeForRidingSlow", &RidingDamager::requiredUpgradeForRidingSlow);
  f.Field("lmRecieveDamage", &RidingDamager::lmRecieveDamage);
  f.Field("damage", &RidingDamager::damage);
  f.Field("cooldownPerObject", &RidingDamager::cooldownPerObject);
  f.Field("slowDuration", &RidingDamager::slowDuration);
}

void RidingDamager::Start() {
  ridingDamage = PerkManager::IsEquipped(requiredUpgradeForRidingDamage);
  ridingSlow = PerkManager::IsEquipped(requiredUpgradeForRidingSlow);
  if (!ridingDamage && !ridingSlow) {
    // The references below stay empty on this path, so an Update before the removal finds no mover
    // and tramples nothing.
    eng::Destroy(&gameObject());
    return;
  }
  myCollider = GetComponent<eng::BoxCollider>();
  playerMovement = GetComponentInParent<PlayerMovement>();
  upgradeManager = PlayerUpgradeManager::instance;
  blacksmithUpgrades = BlacksmithUpgrades::instance;
}

float RidingDamager::DamageMultiplyer() {
  PlayerUpgradeManager* hub = upgradeManager.get();
  const BlacksmithUpgrades* smith = blacksmithUpgrades.get();
  // A missing hub or smith counts as 1. Factors of 1.2 and 1.5 give 1.8.
  return (hub ? hub->PlayerDamageMultiplyer() : 1) * (smith ? smith->meleeDamage : 1);
}

void RidingDamager::QueryBox(glm::vec3& center, glm::vec3& halfExtents, glm::quat& rotation) const {
  const eng::BoxCollider* box = myCollider.get();
  const eng::Transform& t = box ? box->transform() : transform();
  center = t.TransformPoint(box ? box->center : glm::vec3(0));
  // The collider's full size taken as half extents, so the search covers twice its box. The size
  // is scaled into world units but not turned: the box is turned once, by its rotation (a size
  // turned as a world vector and then rotated again would lie crosswise when the mount faces
  // sideways).
  const glm::vec3 scale = t.lossyScale();
  // A size of (1, 2, 3) at scale 2 gives half extents of (2, 4, 6), a box 4 by 8 by 12 around a
  // collider of 2 by 4 by 6. The absolute values keep the extents positive under a mirrored scale.
  const glm::vec3 size = (box ? box->size : glm::vec3(0)) * scale;
  halfExtents = {std::abs(size.x), std::abs(size.y), std::abs(size.z)};
  rotation = transform().rotation();
}

void RidingDamager::Update() {
  const PlayerMovement* mover = playerMovement.get();
  const Hp* own = playerHp.get();
  if (mover && mover->Moving() && mover->isActiveAndEnabled() && own && own->HpValue() > 0) {
    glm::vec3 center, halfExtents;
    glm::quat rotation;
    QueryBox(center, halfExtents, rotation);
    const int found = eng::Physics::OverlapBox(center, halfExtents, tempColliders.data(),
                                               kOverlapBufferSize, rotation, lmRecieveDamage);
    for (int i = 0; i < found && tempColliders[i]; ++i) {
      // A hit may destroy what later entries name; look each one up again.
      eng::Ref<eng::Collider> other(tempColliders[i]);
      if (eng::Collider* c = other.get()) DealWithColliderHit(*c);
    }
    // The raw pointers are good for this query only and are not kept into the next frame.
    tempColliders.fill(nullptr);
  }
  // The clock runs while the hero stands still too, so cooldowns go on. With a cooldown of 4, a
  // hit at 10 blocks the enemy up to and including 14.
  time += eng::Time::deltaTime();
  ForgetOldHits();
}

void RidingDamager::ForgetOldHits() {
  vostamar::ForgetOldHits(recentlyHit, recentlyHitWhen, time, cooldownPerObject);
}

void RidingDamager::DealWithColliderHit(eng::Collider& other) {
  TaggedObject* t = other.GetComponentInParent<TaggedObject>();
  if (!t || !t->Contains(TagManager::ETag::EnemyOwned)) return;
  // An enemy with several colliders in the box is hit through the first one; the others find it in
  // the list.
  if (WasHitLately(recentlyHit, t)) return;
  Hp* victim = t->GetComponent<Hp>();
  if (!victim) return;
  eng::Ref<TaggedObject> target(t);
  if (ridingDamage) {
    const float factor = DamageMultiplyer();
    victim->TakeDamage(Weapon::CalculateDamageGeneral(t, damage, factor), nullptr, false, true);
    // The hero's cost grows with the same factor: 1 per hit becomes 1.8 at a factor of 1.8. With
    // the slow perk alone the hero pays nothing.
    if (Hp* own = playerHp.get())
      own->TakeDamage(selfInflictedDamagePerHit * factor, nullptr, false, true);
  }
  if (ridingSlow)
    if (TaggedObject* still = target.get())
      if (PathfindMovement* mover = still->GetComponent<PathfindMovement>()) mover->Slow(slowDuration);
  // The damage may have destroyed the enemy. The empty reference is still stored with its time,
  // and ForgetOldHits drops the pair.
  recentlyHit.push_back(target);
  recentlyHitWhen.push_back(time);
}

}  // namespace vostamar

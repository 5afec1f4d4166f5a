/*
 * Runs a trap whose damage grows with its charge. Each Update adds charge, then looks for an enemy
 * in two stages: a distance check against the known enemy units and, only if one is near, a
 * physics test of the trap's box. An enemy-owned object in the box leads to Fire, which attacks
 * once and destroys the trap; either dawn callback leads to Vanish, which destroys it without an
 * attack. Both leave the day/night cycle first, and fired_ blocks a second shot.
 */
#include "combat/spawned_attacks/spawn_attack_on_collision.h"

#include "combat/spawned_attacks/spawn_attack_after.h"
#include "combat/weapon.h"
#include "core/tagged_object.h"
#include "economy/player_upgrade_manager.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"

namespace vostamar {

float SpawnAttackOnCollision::lastTriggerProducitonProgress = 0;

void SpawnAttackOnCollision::Describe(eng::Fields<SpawnAttackOnCollision>& f) {
  f.Field("spwanAttackOnCollision", &SpawnAttackOnCollision::spwanAttackOnCollision);
  f.Field("placementSound", &SpawnAttackOnCollision::placementSound);
  f.Field("fireSound", &SpawnAttackOnCollision::fireSound);
  f.Field("isPlayerAttack", &SpawnAttackOnCollision::isPlayerAttack);
  f.Field("preSelectRadius", &SpawnAttackOnCollision::preSelectRadius);
  f.Field("lmTakeDamage", &SpawnAttackOnCollision::lmTakeDamage);
  f.Field("myCollider", &SpawnAttackOnCollision::myCollider);
  f.Field("baseDamagePercentage", &SpawnAttackOnCollision::baseDamagePercentage);
  f.Field("productionTime", &SpawnAttackOnCollision::productionTime);
  f.Field("fullyChargedIndicator", &SpawnAttackOnCollision::fullyChargedIndicator);
  f.Field("taggedObject", &SpawnAttackOnCollision::taggedObject);
  f.Field("damageMultiplyer", &SpawnAttackOnCollision::damageMultiplyer);
}

void SpawnAttackOnCollision::Start() {
  preSelectRadiusSQR = preSelectRadius * preSelectRadius;
  if (!myCollider) myCollider = GetComponent<eng::BoxCollider>();
  if (DayNightCycle* cycle = DayNightCycle::instance.get()) {
    cycle->RegisterDaytimeSensitiveObject(this);
    registered_ = true;
  }
  VostamarAudioManager::WorldSpaceOneShot(placementSound, transform().position());
  // Multiplied in once at start: a later change of the hero's multiplier does not reach a trap
  // already placed.
  if (isPlayerAttack) damageMultiplyer *= PlayerUpgradeManager::CurrentDamageMultiplyer();
}

// An uncharged trap keeps the base share and the charge fills the rest linearly: with a base of
// 0.2 and progress 0.5 the factor is 0.5 + 0.5 * 0.2 = 0.6, times damageMultiplyer.
float SpawnAttackOnCollision::ChargedDamageFactor() const {
  return (productionProgress + (1 - productionProgress) * eng::Clamp01(baseDamagePercentage)) *
         damageMultiplyer;
}

void SpawnAttackOnCollision::Update() {
  if (fired_) return;
  if (productionTime > 0)
    productionProgress = std::fmin(productionProgress + eng::Time::deltaTime() / productionTime, 1);
  else
    productionProgress = 1;
  if (productionProgress >= 1)
    if (eng::GameObject* ind = fullyChargedIndicator.get(); ind && !ind->activeSelf())
      ind->SetActive(true);

  TagManager* tags = TagManager::instance.get();
  const eng::BoxCollider* box = myCollider.get();
  if (!tags || !box) return;
  const glm::vec3 here = transform().position();
  bool near = false;
  for (TaggedObject* e : tags->EnemyUnits())
    if (e && eng::SqrMagnitude(e->transform().position() - here) <= preSelectRadiusSQR) {
      near = true;
      break;
    }
  if (!near) return;
  // The collider's size is a full edge length while the overlap takes half extents: size 2 at
  // scale 3 gives 3.
  const glm::vec3 half = box->size * transform().lossyScale() * 0.5f;
  const int n =
      eng::Physics::OverlapBox(here, half, overlapColliders, transform().rotation(), lmTakeDamage);
  for (int i = 0; i < n; ++i) {
    eng::Collider* c = overlapColliders[static_cast<size_t>(i)];
    // The collider may sit on a child of the unit, so the tagged object is searched for through
    // its parents.
    TaggedObject* t = c ? c->GetComponentInParent<TaggedObject>() : nullptr;
    if (t && t->Contains(ETag::EnemyOwned)) {
      Fire();
      return;
    }
  }
}

// Reached from Fire, Vanish and OnDestroy; the flag turns repeated calls into no-ops, so the trap
// unregisters once.
void SpawnAttackOnCollision::LeaveCycle() {
  if (!registered_) return;
  registered_ = false;
  if (DayNightCycle* cycle = DayNightCycle::instance.get()) cycle->UnregisterDaytimeSensitiveObject(this);
}

void SpawnAttackOnCollision::Fire() {
  if (fired_) return;
  fired_ = true;
  // Stored before the attack, so that whatever the attack creates can already read this trap's
  // charge.
  lastTriggerProducitonProgress = productionProgress;
  LeaveCycle();
  VostamarAudioManager::WorldSpaceOneShot(fireSound, transform().position());
  if (spwanAttackOnCollision)
    spwanAttackOnCollision->Attack(transform().position(), nullptr, glm::vec3(0),
                                   taggedObject.get(), ChargedDamageFactor(), 1);
  eng::Destroy(&gameObject());
}

void SpawnAttackOnCollision::Vanish() {
  LeaveCycle();
  eng::Destroy(&gameObject());
}

void SpawnAttackOnCollision::OnDestroy() { LeaveCycle(); }

}  // namespace vostamar

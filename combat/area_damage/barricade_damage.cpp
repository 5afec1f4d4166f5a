/*
 * Slows and damages fast enemies that overlap a box. Update gathers frame time and runs Check at
 * intervals; Check first makes a cheap distance pass over the enemy list and pays for the physics
 * query only when an unslowed enemy is near. The slow doubles as the hit lock, since both passes
 * skip movers that are still slowed. Start must come first, because it squares the radius and
 * fetches the collider that Check needs.
 */
#include "combat/area_damage/barricade_damage.h"

#include <algorithm>

#include "combat/hp.h"
#include "combat/pathfind_movement.h"
#include "core/tagged_object.h"
#include "economy/blacksmith_upgrades.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"

namespace vostamar {

void BarricadeDamage::Describe(eng::Fields<BarricadeDamage>& f) {
  f.Field("preSelectRadius", &BarricadeDamage::preSelectRadius);
  f.Field("slowTime", &BarricadeDamage::slowTime);
  f.Field("damage", &BarricadeDamage::damage);
  f.Field("lmTakeDamage", &BarricadeDamage::lmTakeDamage);
  f.Field("DamageMultiplyer", &BarricadeDamage::DamageMultiplyer);
}

void BarricadeDamage::Start() {
  preSelectRadiusSQR = preSelectRadius * preSelectRadius;
  myCollider = GetComponent<eng::BoxCollider>();
  timeSinceLastCollisionCheck = eng::Random::value();
}

void BarricadeDamage::Update() {
  timeSinceLastCollisionCheck += eng::Time::deltaTime();
  if (timeSinceLastCollisionCheck < kCheckInterval) return;
  // Drops the overshoot, so kCheckInterval is a minimum: with 0.15 s frames a scan comes every 0.3
  // s.
  timeSinceLastCollisionCheck = 0;
  Check();
}

namespace {
// Prefers the mover linked from the hit points and falls back to one on the object itself; null in
// gives null out.
PathfindMovement* MoverOf(TaggedObject* t) {
  Hp* hp = t ? t->Hp() : nullptr;
  PathfindMovement* m = hp ? hp->PathfindMovementOf() : nullptr;
  return m ? m : (t ? t->GetComponent<PathfindMovement>() : nullptr);
}
}  // namespace

void BarricadeDamage::Check() {
  TagManager* tags = TagManager::instance.get();
  const eng::BoxCollider* box = myCollider.get();
  if (!tags || !box) return;
  const glm::vec3 here = transform().position();
  bool anyNear = false;
  for (TaggedObject* e : tags->EnemyUnits()) {
    if (!e) continue;
    PathfindMovement* mover = MoverOf(e);
    if (!mover || mover->IsSlowed()) continue;
    if (eng::SqrMagnitude(e->transform().position() - here) <= preSelectRadiusSQR) {
      anyNear = true;
      break;
    }
  }
  if (!anyNear) return;
  const glm::vec3 half = box->size * transform().lossyScale() * 0.5f;
  const int n =
      eng::Physics::OverlapBox(here, half, overlapColliders, transform().rotation(), lmTakeDamage);
  // One enemy may own several colliders, so it is listed once; refs let the damage loop notice an
  // enemy that an earlier hit destroyed.
  std::vector<eng::Ref<TaggedObject>> struck;
  for (int i = 0; i < n; ++i) {
    eng::Collider* c = overlapColliders[static_cast<size_t>(i)];
    TaggedObject* t = c ? c->GetComponentInParent<TaggedObject>() : nullptr;
    if (!t || !t->Contains(ETag::EnemyOwned) || !t->Contains(ETag::FastMoving)) continue;
    const eng::Ref<TaggedObject> ref(t);
    if (std::find(struck.begin(), struck.end(), ref) == struck.end()) struck.push_back(ref);
  }
  const BlacksmithUpgrades* b = BlacksmithUpgrades::instance.get();
  const float m = (b ? b->meleeDamage : 1) * DamageMultiplyer;
  for (auto& ref : struck) {
    TaggedObject* t = ref.get();
    Hp* hp = t ? t->Hp() : nullptr;
    PathfindMovement* mover = MoverOf(t);
    if (!hp || !mover || mover->IsSlowed()) continue;
    // Slows first, so the mover is not touched after a hit that may bring its owner down.
    mover->Slow(slowTime);
    hp->TakeDamage(DamageModifyer::CalculateDamageOnTarget(t, damage, m), nullptr, false, true);
  }
}

}  // namespace vostamar

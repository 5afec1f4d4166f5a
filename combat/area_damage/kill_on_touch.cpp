/*
 * Deals overwhelming damage to tagged objects found in a box, on every frame. Update works in two
 * passes: it first collects the hit points behind the overlapping colliders, then damages them, so
 * no damage is dealt while the shared buffer is still being read.
 */
#include "combat/area_damage/kill_on_touch.h"

#include <algorithm>

#include "combat/area_damage/barricade_damage.h"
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

// One buffer serves all zones, so its contents hold only until the next query. It also bounds a
// scan to 64 colliders.
std::array<eng::Collider*, KillOnTouch::kOverlapBufferSize> KillOnTouch::overlapBuffer{};

void KillOnTouch::Describe(eng::Fields<KillOnTouch>& f) {
  f.Field("layerMask", &KillOnTouch::layerMask);
  f.Field("boxCollider", &KillOnTouch::boxCollider);
  f.Field("mustHaveTag", &KillOnTouch::mustHaveTag);
}

void KillOnTouch::Update() {
  // Retried each frame until a box exists, so a collider added later is picked up.
  if (!boxCollider) boxCollider = GetComponent<eng::BoxCollider>();
  const eng::BoxCollider* box = boxCollider.get();
  if (!box) return;
  const eng::Bounds bounds = box->bounds();
  const int n = eng::Physics::OverlapBox(bounds.center, bounds.extents, overlapBuffer,
                                         transform().rotation(), layerMask);
  // Refs turn null when their object is destroyed, so a victim removed by an earlier kill in this
  // pass is skipped.
  std::vector<eng::Ref<Hp>> victims;
  for (int i = 0; i < n; ++i) {
    eng::Collider* c = overlapBuffer[static_cast<size_t>(i)];
    TaggedObject* t = c ? c->GetComponentInParent<TaggedObject>() : nullptr;
    if (t && t->Contains(mustHaveTag))
      if (Hp* hp = t->Hp()) victims.emplace_back(hp);
  }
  for (auto& ref : victims)
    if (Hp* hp = ref.get()) hp->TakeDamage(kKillDamage, nullptr, false, true);
}

}  // namespace vostamar

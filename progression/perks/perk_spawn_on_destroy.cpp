/*
 * Hands the authored weapon to an Hp as its attack on death, if the perk is equipped.
 */
#include "progression/perks/perk_spawn_on_destroy.h"

#include "combat/hp.h"
#include "combat/weapon.h"
#include "engine/content/fields.h"
#include "progression/perks/perk_patch.h"

namespace vostamar {

void PerkSpawnOnDestroy::Describe(eng::Fields<PerkSpawnOnDestroy>& f) {
  f.Field("requiredEquippable", &PerkSpawnOnDestroy::requiredEquippable);
  f.Field("hp", &PerkSpawnOnDestroy::hp);
  f.Field("weaponToSpawn", &PerkSpawnOnDestroy::weaponToSpawn);
}

// The work sits in Update rather than Start, but ApplyAndRemove destroys the component, so it is
// done on the first call.
void PerkSpawnOnDestroy::Update() {
  perk_patch::ApplyAndRemove(*this, requiredEquippable.get(), [&] {
    if (Hp* target = perk_patch::Target(*this, hp, "hp"))
      target->spwanAttackOnDeath = weaponToSpawn;
  });
}

}  // namespace vostamar

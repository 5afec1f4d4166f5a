/*
 * Exposes the hit object's damage multiplier as a content field, spelled damageMultiplyer.
 */
#include "combat/weapon_damage_dealer.h"

#include "engine/content/fields.h"

namespace vostamar {

void WeaponDamageDealer::Describe(eng::Fields<WeaponDamageDealer>& f) {
  f.Field("damageMultiplyer", &WeaponDamageDealer::damageMultiplyer);
}

}  // namespace vostamar

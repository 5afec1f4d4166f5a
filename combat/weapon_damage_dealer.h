#pragma once
// A pooled object a weapon leaves behind (a hit object), carrying the damage multiplier of the
// attack that left it.
#include "core/utils/pooled_object.h"
#include "engine/content/fields_fwd.h"

namespace vostamar {

class WeaponDamageDealer : public PooledObject {
 public:
  float damageMultiplyer = 1;  ///< Set by the projectile that leaves it (1).

  static void Describe(eng::Fields<WeaponDamageDealer>& f);
  float DamageMultiplyer() const { return damageMultiplyer; }
  void SetDamageMultiplyer(float v) { damageMultiplyer = v; }
  const char* typeName() const override { return "WeaponDamageDealer"; }
};

}  // namespace vostamar

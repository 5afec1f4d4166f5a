#pragma once
// An on-hit weapon effect. An effect asset is shared by every weapon that lists it, so its fields
// are state shared by all of them.
#include "engine/content/asset.h"

namespace vostamar {

class Hp;
class TaggedObject;
class Weapon;

class AdditionalWeaponEffectScript : public eng::Asset {
 public:
  /// Called after every hit whose computed damage is not 0: the target's hit points and tag
  /// carrier, the attacker (may be none), the weapon, the caller's multiplier without the
  /// blacksmith factor, whether this hit brought the target down, and the damage (negative heals).
  virtual void Effect(Hp* hpHit, TaggedObject* attacked, TaggedObject* attacker, Weapon* weapon,
                      float damageMultiplyer, bool targetKilled, float damageAmount) {
    (void)hpHit, (void)attacked, (void)attacker, (void)weapon, (void)damageMultiplyer,
        (void)targetKilled, (void)damageAmount;
  }
};

}  // namespace vostamar

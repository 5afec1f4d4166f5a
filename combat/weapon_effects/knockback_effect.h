#pragma once
// The on-hit knockback: every hit throws back whoever stands in the cone around the attacker.
#include <vector>

#include "combat/weapon_effects/additional_weapon_effect_script.h"
#include "core/tag_manager.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/object.h"

namespace vostamar {

class KnockbackEffect : public AdditionalWeaponEffectScript {
 public:
  float maxForce = 0;                 ///< Push distance at the attacker, units (0).
  float maxRange = 10;                ///< Reach; 0 or below is refused at load (10).
  int areaAngle = 360;                ///< Opening of the cone, degrees (360).
  std::vector<ETag> mustHaveTags;     ///< Tags a thrown object carries (none: nobody).
  std::vector<ETag> mayNotHaveTags;   ///< Tags a thrown object never carries.
  eng::Ref<TagManager> tagManager;    ///< The registry; none: the level's.

  static void Describe(eng::Fields<KnockbackEffect>& f);
  void OnLoaded() override;
  /// Throws from the attacker (the hit target when there is none).
  void Effect(Hp* hpHit, TaggedObject* attacked, TaggedObject* attacker, Weapon* weapon,
              float damageMultiplyer, bool targetKilled, float damageAmount) override;
};

}  // namespace vostamar

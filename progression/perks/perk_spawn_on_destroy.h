#pragma once
// A perk effect on a fall: at its first frame, when the perk is equipped, the hit points attack
// with a weapon where their holder goes down. Then it removes itself.
#include <memory>
#include <vector>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace vostamar {

class Equippable;
class Hp;
class Weapon;

class PerkSpawnOnDestroy : public eng::Behaviour {
 public:
  std::shared_ptr<Equippable> requiredEquippable;  ///< The perk tested.
  eng::Ref<Hp> hp;                                 ///< The hit points patched (authored).
  std::shared_ptr<Weapon> weaponToSpawn;           ///< The attack fired on going down.

  static void Describe(eng::Fields<PerkSpawnOnDestroy>& f);
  const char* typeName() const override { return "PerkSpawnOnDestroy"; }
  void Update() override;
};

}  // namespace vostamar

#pragma once
// Installs a weapon of the loadout on the hero when the level starts: its active ability and
// basic attack become the hero's, its model is shown at night through PlayerWeaponVisuals, and
// the equipper removes itself. A weapon that is not in the loadout removes its whole object; an
// equipper that names no required weapon always equips. A loadout without any weapon fights with
// the weapon every player owns from the start (the sword).
#include <memory>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
}  // namespace eng

namespace vostamar {

class Equippable;
class ManualAttack;
class PlayerAttackTargetFacer;

class WeaponEquipper : public eng::Behaviour {
 public:
  std::shared_ptr<Equippable> requiredWeapon;  ///< The loadout item of this weapon (none: always).
  eng::Ref<ManualAttack> activeWeapon;   ///< The ability "Interact" fires at night (authored).
  eng::Ref<ManualAttack> passiveWeapon;  ///< The basic attack that fires by itself (authored).
  eng::Ref<eng::GameObject> visuals;     ///< The weapon model (authored).
  eng::Ref<PlayerAttackTargetFacer> facer;  ///< Turns the hero to the basic attack's targets.

  static void Describe(eng::Fields<WeaponEquipper>& f);
  /// Whether this weapon is the hero's in the current loadout.
  bool InLoadout() const;
  void Start() override;
  const char* typeName() const override { return "WeaponEquipper"; }
};

}  // namespace vostamar

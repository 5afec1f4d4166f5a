/*
 * Multiplies a unit's movement speed when the perk is equipped; the component goes away either
 * way.
 */
#include "progression/perks/perk_speed_modifyer.h"

#include "combat/pathfind_movement_playerunit.h"
#include "engine/content/fields.h"
#include "progression/perks/perk_patch.h"

namespace vostamar {

void PerkSpeedModifyer::Describe(eng::Fields<PerkSpeedModifyer>& f) {
  f.Field("requiredPerk", &PerkSpeedModifyer::requiredPerk);
  f.Field("speedMultiplyer", &PerkSpeedModifyer::speedMultiplyer);
  f.Field("pathfindMovement", &PerkSpeedModifyer::pathfindMovement);
}

void PerkSpeedModifyer::Start() {
  perk_patch::ApplyAndRemove(*this, requiredPerk.get(), [&] {
    // The reference is optional, so it is read directly: going through perk_patch::Target would
    // log an error for an unset one.
    if (PathfindMovementPlayerunit* move = pathfindMovement.get())
      move->movementSpeed *= speedMultiplyer;
  });
}

}  // namespace vostamar

/*
 * Picks one of two authored flags by the perk's state and destroys the whole object at start if
 * that flag is set.
 */
#include "progression/perks/perk_destroy_game_object_modifyer.h"

#include "core/perk_system/perk_manager.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"

namespace vostamar {

void PerkDestroyGameObjectModifyer::Describe(eng::Fields<PerkDestroyGameObjectModifyer>& f) {
  f.Field("perk", &PerkDestroyGameObjectModifyer::perk);
  f.Field("destroyIfPerkIsEquipped", &PerkDestroyGameObjectModifyer::destroyIfPerkIsEquipped);
  f.Field("destroyIfPerkIsNotEquipped", &PerkDestroyGameObjectModifyer::destroyIfPerkIsNotEquipped);
}

bool PerkDestroyGameObjectModifyer::IsGoingToBeDestroyed() const {
  // With both flags false nothing is destroyed; with both true the object goes whatever the perk's
  // state.
  return PerkManager::IsEquipped(perk) ? destroyIfPerkIsEquipped : destroyIfPerkIsNotEquipped;
}

void PerkDestroyGameObjectModifyer::Start() {
  if (IsGoingToBeDestroyed()) eng::Destroy(&gameObject());
}

}  // namespace vostamar

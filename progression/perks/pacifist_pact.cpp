/*
 * Hands the pact's three factors to the royal forge's static functions from a short coroutine,
 * then lets Update remove the component once the flag is set.
 */
#include "progression/perks/pacifist_pact.h"

#include "core/perk_system/perk_manager.h"
#include "economy/royal_forge_upgrade.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"

namespace vostamar {

void PacifistPact::Describe(eng::Fields<PacifistPact>&) {}

void PacifistPact::Start() {
  PerkManager* perks = PerkManager::instance();
  if (!perks || !perks->PacifistPactEquipped()) {
    eng::Destroy(this);
    return;
  }
  StartCoroutine(EnablePacifistPact());
}

eng::Coroutine PacifistPact::EnablePacifistPact() {
  co_await eng::NextFrame();
  co_await eng::NextFrame();
  // Fetched again because the manager may have gone during the two frames of waiting.
  if (PerkManager* perks = PerkManager::instance()) {
    RoyalForgeUpgrade::AutoAttackMulti(perks->pacifistAutoAttackMulti);
    RoyalForgeUpgrade::ManualAttackMulti(perks->pacifistManualAttackMulti);
    RoyalForgeUpgrade::PlayerHealthMulti(perks->pacifistHpMulti);
  }
  // Set even when no manager was found, so the component is still removed.
  applied_ = true;
}

// The component goes on the frame after the sequence, outside the sequence's own resumption.
void PacifistPact::Update() {
  if (applied_) eng::Destroy(this);
}

}  // namespace vostamar

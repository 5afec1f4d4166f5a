/*
 * Multiplies the hero's regeneration factor in the level's shared upgrade manager. The load pass
 * or Start, whichever comes first, does it through Apply; the executed flag turns the later call
 * into a no-op.
 */
#include "progression/perks/perk_player_health_regen.h"

#include "economy/player_upgrade_manager.h"
#include "engine/content/fields.h"
#include "engine/core/log.h"
#include "progression/perks/perk_patch.h"

namespace vostamar {

void PerkPlayerHealthRegen::Describe(eng::Fields<PerkPlayerHealthRegen>& f) {
  f.Field("requiredPerk", &PerkPlayerHealthRegen::requiredPerk);
  f.Field("hpRegenMultiplyer", &PerkPlayerHealthRegen::hpRegenMultiplyer);
}

void PerkPlayerHealthRegen::Apply() {
  perk_patch::ApplyOnce(executed, requiredPerk.get(), [&] {
    PlayerUpgradeManager* upgrades = PlayerUpgradeManager::instance.get();
    if (!upgrades) return perk_patch::LogMissingTarget(*this, "hero upgrade manager in the level");
    // Several of these components compound on the shared value: 1.5 and 2 give 3 times.
    upgrades->playerHealthRegenerationMultiplyer *= hpRegenMultiplyer;
  });
}

void PerkPlayerHealthRegen::OnBeforeMainLoadPass(const std::string&) { Apply(); }

void PerkPlayerHealthRegen::Start() {
  Apply();
  eng::Destroy(this);
}

}  // namespace vostamar

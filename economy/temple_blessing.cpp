/*
 * Multiplies the shared upgrade factors and each registered hero's health and speeds at dusk, then
 * divides by the same fields at dawn. Dusk keeps refs to the hub and the heroes it changed, so
 * dawn reverts those objects even if the registrations have changed overnight. The factors must be
 * nonzero and stay the same between the two calls.
 */
#include "economy/temple_blessing.h"

#include "combat/hp.h"
#include "economy/player_manager.h"
#include "economy/player_movement.h"
#include "economy/player_upgrade_manager.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"

namespace vostamar {

void TempleBlessing::Describe(eng::Fields<TempleBlessing>& f) {
  f.Base<TempleUpgrade>();
  f.Field("healthMulit", &TempleBlessing::healthMulit);
  f.Field("selfHealMulit", &TempleBlessing::selfHealMulit);
  f.Field("damageMulit", &TempleBlessing::damageMulit);
  f.Field("speedMulit", &TempleBlessing::speedMulit);
}

void TempleBlessing::EnableEffectAtDusk() {
  hub_ = PlayerUpgradeManager::instance;
  if (PlayerUpgradeManager* hub = hub_.get()) {
    hub->playerHealthRegenerationMultiplyer *= selfHealMulit;
    hub->playerDamageMultiplyer *= damageMulit;
  }
  blessed_.clear();
  if (const PlayerManager* heroes = PlayerManager::instance.get())
    for (const eng::Ref<PlayerMovement>& ref : heroes->registeredPlayers) {
      PlayerMovement* hero = ref.get();
      if (!hero) continue;
      blessed_.push_back(ref);
      if (Hp* hp = hero->GetComponent<Hp>()) {
        // The maximum is raised before the refill, so a hero with 100 goes to 125 and is filled to
        // that.
        hp->maxHp *= healthMulit;
        hp->SetHpToMaxHp();
        hp->OnHpChange.Invoke();
      }
      hero->speed *= speedMulit;
      hero->sprintSpeed *= speedMulit;
    }
}

void TempleBlessing::DisableEffectAtDawn() {
  if (PlayerUpgradeManager* hub = hub_.get()) {
    hub->playerHealthRegenerationMultiplyer /= selfHealMulit;
    hub->playerDamageMultiplyer /= damageMulit;
  }
  for (const eng::Ref<PlayerMovement>& ref : blessed_) {
    PlayerMovement* hero = ref.get();
    if (!hero) continue;
    if (Hp* hp = hero->GetComponent<Hp>()) {
      hp->maxHp /= healthMulit;
      // Both kinds of hero get the old maximum back, 125 / 1.25 = 100, but one that is knocked out
      // is not refilled.
      if (!hp->KnockedOut()) hp->SetHpToMaxHp();
      hp->OnHpChange.Invoke();
    }
    hero->speed /= speedMulit;
    hero->sprintSpeed /= speedMulit;
  }
  blessed_.clear();
}

}  // namespace vostamar

/*
 * Turns the upgrade on in the hub by setting its assassinsTraining flag and lengthening the
 * cooldown of the ManualAttack components found below it. Each attack takes one of two factors,
 * chosen by whether it is flagged as an auto attack.
 */
#include "economy/upgrade_assassins_training.h"

#include "combat/manual_attack.h"
#include "economy/player_upgrade_manager.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"

namespace vostamar {

eng::Ref<UpgradeAssassinsTraining> UpgradeAssassinsTraining::instance;

void UpgradeAssassinsTraining::Describe(eng::Fields<UpgradeAssassinsTraining>& f) {
  f.Field("autoAttackCooldownDurationMulti",
          &UpgradeAssassinsTraining::autoAttackCooldownDurationMulti);
  f.Field("manualAttackCooldownDurationMulti",
          &UpgradeAssassinsTraining::manualAttackCooldownDurationMulti);
  f.Field("activationWindow", &UpgradeAssassinsTraining::activationWindow);
  f.Field("cooldownMultiForPerfectlyTimedAttacks",
          &UpgradeAssassinsTraining::cooldownMultiForPerfectlyTimedAttacks);
}

void UpgradeAssassinsTraining::OnEnable() {
  instance = this;
  // The factors multiply the stored cooldown, so a second pass would turn 3 s into 6 s and then 12
  // s.
  if (applied_) return;
  PlayerUpgradeManager* hub = PlayerUpgradeManager::instance.get();
  // Without a hub applied_ stays false, so a later enable can still apply the upgrade.
  if (!hub) return;
  applied_ = true;
  hub->assassinsTraining = true;
  for (ManualAttack* attack : hub->gameObject().GetComponentsInChildren<ManualAttack>(true))
    attack->cooldownTime *=
        attack->autoAttack ? autoAttackCooldownDurationMulti : manualAttackCooldownDurationMulti;
}

}  // namespace vostamar

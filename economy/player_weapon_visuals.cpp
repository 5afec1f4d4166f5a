#include "economy/player_weapon_visuals.h"

#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "presentation/hero/player_attack_animator.h"
#include "progression/tutorial/tutorial_manager.h"

namespace vostamar {

void PlayerWeaponVisuals::Describe(eng::Fields<PlayerWeaponVisuals>& f) {
  f.Field("visuals", &PlayerWeaponVisuals::visuals);
}

void PlayerWeaponVisuals::Init(eng::GameObject* weaponVisuals, ManualAttack* attack) {
  visuals = weaponVisuals;
  if (DayNightCycle* cycle = DayNightCycle::instance.get(); cycle && !registered_) {
    cycle->RegisterDaytimeSensitiveObject(this);
    registered_ = true;
  }
  if (weaponVisuals)
    if (auto* animator = weaponVisuals->GetComponentInChildren<PlayerAttackAnimator>(true))
      animator->AssignAttack(attack);
  // The tutorial shows the weapon at once; a level entered at night (a loaded match, a test
  // field) shows it without waiting for the next dusk.
  const DayNightCycle* cycle = DayNightCycle::instance.get();
  const bool night = cycle && cycle->currentTimestate == DayNightCycle::Timestate::Night;
  if (TutorialManager::instance || night) Show(true);
}

void PlayerWeaponVisuals::Show(bool shown) {
  if (eng::GameObject* v = visuals.get()) v->SetActive(shown);
}

void PlayerWeaponVisuals::OnDestroy() {
  if (registered_)
    if (DayNightCycle* cycle = DayNightCycle::instance.get())
      cycle->UnregisterDaytimeSensitiveObject(this);
}

}  // namespace vostamar

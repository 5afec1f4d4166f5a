/*
 * Keeps at most one projectile ready for the hero's button press. Reload creates it,
 * InteractionBegin launches it and drops the reference, and that empty reference is what lets a
 * later Reload create another. Start registers with the day-night cycle, whose callbacks switch
 * the object on at dusk and off after sunrise.
 */
#include "economy/launchable_defense_mechanism_interactor.h"

#include "combat/projectiles/launchable_projectile.h"
#include "engine/content/fields.h"
#include "engine/content/instantiate.h"
#include "engine/core/game_object.h"

namespace vostamar {

namespace {
}  // namespace

void LaunchableDefenseMechanismInteractor::Describe(
    eng::Fields<LaunchableDefenseMechanismInteractor>& f) {
  f.Field("focusIndicator", &LaunchableDefenseMechanismInteractor::focusIndicator);
  f.Field("projectileTemplate", &LaunchableDefenseMechanismInteractor::projectileTemplate);
  f.Field("projectileSpawn", &LaunchableDefenseMechanismInteractor::projectileSpawn);
  f.Field("autoReloadOnDawn", &LaunchableDefenseMechanismInteractor::autoReloadOnDawn);
}

bool LaunchableDefenseMechanismInteractor::Loaded() const {
  return static_cast<bool>(currentProjectile);
}

void LaunchableDefenseMechanismInteractor::Reload() {
  // A projectile that was not launched is kept, so a dawn reload does not put a second one on the
  // same spot.
  if (currentProjectile || !projectileTemplate) return;
  const eng::Transform* spawn = projectileSpawn ? projectileSpawn.get() : &transform();
  eng::GameObject* p = eng::Instantiate(projectileTemplate, spawn->position(), spawn->rotation(),
                                        transform().parent());
  currentProjectile = p ? p->GetComponentInChildren<LaunchableProjectile>(true) : nullptr;
}

void LaunchableDefenseMechanismInteractor::InteractionBegin(PlayerInteraction* player) {
  LaunchableProjectile* projectile = currentProjectile.get();
  if (!projectile) return;
  projectile->Launch();
  // Reload created it under this object's parent; once detached, it no longer depends on that
  // parent.
  projectile->transform().SetParent(nullptr, true);
  currentProjectile = nullptr;
  // The reference is already empty here, so Loaded() is false and Focus shows no indicator until
  // the next reload.
  Unfocus(player);
}

void LaunchableDefenseMechanismInteractor::Focus(PlayerInteraction*) {
  if (Loaded()) {
    if (eng::GameObject* f = focusIndicator.get()) f->SetActive(true);
  }
}

void LaunchableDefenseMechanismInteractor::Unfocus(PlayerInteraction*) {
  if (eng::GameObject* f = focusIndicator.get()) f->SetActive(false);
}

void LaunchableDefenseMechanismInteractor::OnDusk() { gameObject().SetActive(true); }

void LaunchableDefenseMechanismInteractor::OnDawn_AfterSunrise() {
  gameObject().SetActive(false);
  if (autoReloadOnDawn) Reload();
}

void LaunchableDefenseMechanismInteractor::Start() {
  DayNightCycle* cycle = DayNightCycle::instance.get();
  if (cycle) cycle->RegisterDaytimeSensitiveObject(this);
  Reload();
  // Switched off last, after registering and loading. With no cycle at all it is hidden just as by
  // day.
  if (!cycle || cycle->currentTimestate == DayNightCycle::Timestate::Day)
    gameObject().SetActive(false);
}

}  // namespace vostamar

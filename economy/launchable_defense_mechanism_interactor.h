#pragma once
// A night-only device holding one projectile (a log or a boulder): the hero launches it by
// interacting with it; it is reloaded at dawn unless told not to.
#include "core/day_night_cycle.h"
#include "economy/interactor_base.h"
#include "engine/content/template.h"
#include "engine/core/object.h"

namespace eng {
template <class T>
class Fields;
class GameObject;
class Transform;
}  // namespace eng

namespace vostamar {

class LaunchableProjectile;

class LaunchableDefenseMechanismInteractor : public InteractorBase,
                                             public DayNightCycle::IDaytimeSensitive {
 public:
  eng::Ref<eng::GameObject> focusIndicator;       ///< Shown in focus while loaded.
  eng::Template projectileTemplate;               ///< The projectile created on reload.
  eng::Ref<eng::Transform> projectileSpawn;       ///< Where the projectile waits.
  bool autoReloadOnDawn = true;                   ///< Reload at each dawn. Default true.
  eng::Ref<LaunchableProjectile> currentProjectile;  ///< The loaded projectile; none.

  static void Describe(eng::Fields<LaunchableDefenseMechanismInteractor>& f);
  bool Loaded() const;
  /// Creates a projectile when none is loaded.
  void Reload();
  void InteractionBegin(PlayerInteraction* player) override;
  void Focus(PlayerInteraction* player) override;
  void Unfocus(PlayerInteraction* player) override;

  void OnDuskEarly() override {}
  void OnDusk() override;
  void OnDawn_AfterSunrise() override;
  void OnDawn_BeforeSunrise() override {}

  void Start() override;
  const char* typeName() const override { return "LaunchableDefenseMechanismInteractor"; }
};

}  // namespace vostamar

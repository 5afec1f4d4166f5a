#pragma once
// Effects of fighting: hit feedback (flash and a pooled hit effect), a corpse part that drops
// off and goes later, impact particles of a projectile, the trap's explosion scaled by its
// charge, the hero's collapse and rise, and the boar's charge wind.
#include <string>

#include "engine/content/animation_curve.h"
#include "engine/content/fields_fwd.h"
#include "engine/content/template.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
class ParticleSystem;
class Transform;
}  // namespace eng

namespace vostamar {

class AimbotProjectile;
class Hp;
class MaterialFlasherFX;

/// Flashes its target's look on damage: the special flash and a hit effect at the target's hit
/// height when the hero caused it, else the normal flash. Hit effects come from the object pools
/// and go back to them (the template carries its own return, e.g. DestroyAfter).
class OnDamageFeedbackHandler : public eng::Behaviour {
 public:
  eng::Ref<Hp> target;                  ///< Listened to (authored).
  eng::Ref<MaterialFlasherFX> flasher;  ///< Flashed (authored; none: no flash).
  eng::Template onDmgByPlayerFX;        ///< Placed on player hits (none).
  float flashDuration = 0.25f;          ///< Seconds of each flash. Default 0.25.

  static void Describe(eng::Fields<OnDamageFeedbackHandler>& f);
  void TakeDamage(bool causedByPlayer);
  void Start() override;
  const char* typeName() const override { return "OnDamageFeedbackHandler"; }

 private:
  eng::Connection damageConn_;
};

/// When its target goes down, leaves its parent where it stands and is destroyed later.
class UnparentAndDestroyDelayedOnDeath : public eng::Behaviour {
 public:
  eng::Ref<Hp> target;       ///< Listened to (authored).
  float extraLifetime = 4;   ///< Seconds before it goes. Default 4.

  static void Describe(eng::Fields<UnparentAndDestroyDelayedOnDeath>& f);
  void Trigger();
  void Start() override;
  const char* typeName() const override { return "UnparentAndDestroyDelayedOnDeath"; }

 private:
  eng::Connection conn_;
};

/// Plays its particles when its projectile hits.
class ProjectileImpactParticles : public eng::Behaviour {
 public:
  eng::Ref<AimbotProjectile> target;         ///< Listened to (none: nothing).
  eng::Ref<eng::ParticleSystem> particles;   ///< Played (authored).

  static void Describe(eng::Fields<ProjectileImpactParticles>& f);
  void Play();
  void Start() override;
  const char* typeName() const override { return "ProjectileImpactParticles"; }

 private:
  eng::Connection conn_;
};

/// Sets the explosion's top start speed by the charge of the trap that fired last, each time the
/// explosion is shown: explosions come from the weapon's pool, so one is shown many times.
class PlayerTrapIntensityHelper : public eng::Behaviour {
 public:
  eng::Ref<eng::ParticleSystem> targetParticles;  ///< Authored.
  glm::vec2 maxSpeedRange{1, 1};                  ///< Top speed at no charge and full charge.

  static void Describe(eng::Fields<PlayerTrapIntensityHelper>& f);
  void OnEnable() override;
  const char* typeName() const override { return "PlayerTrapIntensityHelper"; }
};

/// The hero's collapse and rise: each time it is shown, the target shrinks to nothing, waits
/// `initialDelay`, then grows along the curve over `animationTime` to full size.
class PlayerDeath : public eng::Behaviour {
 public:
  float animationTime = 0.5f;            ///< Seconds of the growth. Default 0.5.
  float initialDelay = 0.25f;            ///< Seconds at size 0 first. Default 0.25.
  eng::Ref<eng::Transform> animationTarget;  ///< Scaled (authored; none: its own object).
  eng::AnimationCurve animationCurve = eng::AnimationCurve::Linear(0, 0, 1, 1);

  static void Describe(eng::Fields<PlayerDeath>& f);
  void OnEnable() override;
  void Update() override;
  bool running() const { return phase_ != Phase::Done; }
  const char* typeName() const override { return "PlayerDeath"; }

 private:
  enum class Phase { Delay, Grow, Done };
  eng::Transform* Target();
  Phase phase_ = Phase::Done;
  float clock_ = 0;
};

/// The boar's charge: while charging the wind shield shows, its texture scrolls, and once the
/// shield's time is out the end effect shows; when the shield's particles stop, the charge ends.
class BoarChargeFX : public eng::Behaviour {
 public:
  eng::Ref<eng::GameObject> windShieldFX;               ///< Shown while charging (authored).
  eng::Ref<eng::ParticleSystem> windShieldParticleSystem;  ///< Its end ends the charge.
  eng::Ref<eng::GameObject> endFX;                      ///< Shown once the shield time is out.
  float windShieldDuration = 1;                         ///< Seconds. Default 1.
  bool isDashing = false;                               ///< A charge runs (internal).
  float windShieldTimer = 0;                            ///< Seconds left (internal).
  float windScrollSpeed = 1;                            ///< Texture scroll per second.
  std::string windMaterial;                             ///< Library name of the wind material.
  glm::vec2 windOffset{0};                              ///< The scroll (internal).
  bool developerKey = false;  ///< The T key starts a charge (a developer switch). Default false.

  static void Describe(eng::Fields<BoarChargeFX>& f);
  /// Starts a charge unless one runs.
  void StartCharge();
  void Update() override;
  const char* typeName() const override { return "BoarChargeFX"; }
};

}  // namespace vostamar

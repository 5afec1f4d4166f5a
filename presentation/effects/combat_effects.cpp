/*
 * Small, independent components that show combat moments: hits, deaths, projectile impacts, trap
 * charge, a model growing in, and a wind shield during a charge. Some connect in Start to an Hp or
 * a projectile and react inside its event. Others act when their object is enabled, or step a
 * clock in Update. Most effects and targets are optional, and an empty ref skips just the step
 * that needs it.
 */
#include "presentation/effects/combat_effects.h"

#include "combat/hp.h"
#include "combat/projectiles/aimbot_projectile.h"
#include "combat/spawned_attacks/spawn_attack_on_collision.h"
#include "core/utils/object_pools.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input_system.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "presentation/rendering/material_flasher_fx.h"

namespace vostamar {

// ---- OnDamageFeedbackHandler ----

void OnDamageFeedbackHandler::Describe(eng::Fields<OnDamageFeedbackHandler>& f) {
  f.Field("target", &OnDamageFeedbackHandler::target);
  f.Field("flasher", &OnDamageFeedbackHandler::flasher);
  f.Field("onDmgByPlayerFX", &OnDamageFeedbackHandler::onDmgByPlayerFX);
  f.Field("flashDuration", &OnDamageFeedbackHandler::flashDuration);
  f.Method("TakeDamage", &OnDamageFeedbackHandler::TakeDamage);
}

void OnDamageFeedbackHandler::Start() {
  if (Hp* hp = target.get())
    damageConn_ = hp->OnReceiveDamage.Connect(this, [this](bool byPlayer) { TakeDamage(byPlayer); });
}

// The pooled effect is for hits by the player only, while the flash runs for every hit and is told
// who caused it. Without a target Hp the effect appears at this object's own position.
void OnDamageFeedbackHandler::TakeDamage(bool causedByPlayer) {
  if (causedByPlayer && onDmgByPlayerFX) {
    if (eng::GameObject* fx = ObjectPools::GetPooledItemByObject(onDmgByPlayerFX)) {
      const Hp* hp = target.get();
      const glm::vec3 at = hp ? hp->transform().position() + eng::kUp * hp->hitFeedbackHeight
                              : transform().position();
      // Placed before it is activated, so anything that starts on enable starts at the hit and not
      // where the pooled object was last used.
      fx->transform().SetPosition(at);
      fx->SetActive(true);
    }
  }
  if (MaterialFlasherFX* f = flasher.get()) f->TriggerFlash(causedByPlayer, flashDuration);
}

// ---- UnparentAndDestroyDelayedOnDeath ----

void UnparentAndDestroyDelayedOnDeath::Describe(eng::Fields<UnparentAndDestroyDelayedOnDeath>& f) {
  f.Field("target", &UnparentAndDestroyDelayedOnDeath::target);
  f.Field("extraLifetime", &UnparentAndDestroyDelayedOnDeath::extraLifetime);
  f.Method("Trigger", &UnparentAndDestroyDelayedOnDeath::Trigger);
}

void UnparentAndDestroyDelayedOnDeath::Start() {
  if (Hp* hp = target.get()) conn_ = hp->OnKillOrKnockout.Connect(this, [this] { Trigger(); });
}

// Detaching comes first: a child is destroyed along with its parent, so staying attached could cut
// the extra lifetime short.
void UnparentAndDestroyDelayedOnDeath::Trigger() {
  transform().SetParent(nullptr, true);
  eng::Destroy(&gameObject(), extraLifetime);
}

// ---- ProjectileImpactParticles ----

void ProjectileImpactParticles::Describe(eng::Fields<ProjectileImpactParticles>& f) {
  f.Field("target", &ProjectileImpactParticles::target);
  f.Field("particles", &ProjectileImpactParticles::particles);
  f.Method("Play", &ProjectileImpactParticles::Play);
}

void ProjectileImpactParticles::Start() {
  if (AimbotProjectile* p = target.get()) conn_ = p->onHit.Connect(this, [this] { Play(); });
}

void ProjectileImpactParticles::Play() {
  if (eng::ParticleSystem* ps = particles.get()) ps->Play();
}

// ---- PlayerTrapIntensityHelper ----

void PlayerTrapIntensityHelper::Describe(eng::Fields<PlayerTrapIntensityHelper>& f) {
  f.Field("targetParticles", &PlayerTrapIntensityHelper::targetParticles);
  f.Field("maxSpeedRange", &PlayerTrapIntensityHelper::maxSpeedRange);
}

// The charge is read once per enable from a static that all traps share, so it has to be written
// before this object is shown. Clamping keeps the speed inside the range: with (5, 15), a charge
// of 0.5 gives a maximum of 10, and 1.3 still gives 15.
void PlayerTrapIntensityHelper::OnEnable() {
  eng::ParticleSystem* ps = targetParticles.get();
  if (!ps) return;
  const float charge = eng::Clamp01(SpawnAttackOnCollision::lastTriggerProducitonProgress);
  ps->startSpeed.SetMax(eng::LerpUnclamped(maxSpeedRange.x, maxSpeedRange.y, charge));
}

// ---- PlayerDeath ----

void PlayerDeath::Describe(eng::Fields<PlayerDeath>& f) {
  f.Field("animationTime", &PlayerDeath::animationTime);
  f.Field("initialDelay", &PlayerDeath::initialDelay);
  f.Field("animationTarget", &PlayerDeath::animationTarget);
  f.Field("animationCurve", &PlayerDeath::animationCurve);
}

eng::Transform* PlayerDeath::Target() {
  eng::Transform* t = animationTarget.get();
  return t ? t : &transform();
}

// Scale 0 hides the model through the delay, as Update does not touch the scale until the growing
// starts.
void PlayerDeath::OnEnable() {
  // Restarts on every show. (The cloth the model once had is not simulated here.)
  Target()->SetLocalScale(glm::vec3(0));
  phase_ = Phase::Delay;
  clock_ = 0;
}

void PlayerDeath::Update() {
  if (phase_ == Phase::Done) return;
  const float dt = eng::Time::deltaTime();
  if (phase_ == Phase::Delay) {
    clock_ += dt;
    if (clock_ < initialDelay) return;
    phase_ = Phase::Grow;
    // The clock restarts for the growing and takes this frame's delta just below, so the first
    // growth step falls in the frame that ends the delay.
    clock_ = 0;
  }
  clock_ += dt;
  if (clock_ <= animationTime) {
    // Half a second into a 2 second animation samples the curve at 0.25. With a time of 0, the
    // first frame of positive length goes straight to full size.
    const float t = animationTime > 0 ? eng::Clamp01(clock_ / animationTime) : 0;
    Target()->SetLocalScale(glm::vec3(animationCurve.Evaluate(t)));
    return;
  }
  // Ends at exactly 1, whatever value the curve finishes on.
  Target()->SetLocalScale(glm::vec3(1));
  phase_ = Phase::Done;
}

// ---- BoarChargeFX ----

void BoarChargeFX::Describe(eng::Fields<BoarChargeFX>& f) {
  f.Field("windShieldFX", &BoarChargeFX::windShieldFX);
  f.Field("windShieldParticleSystem", &BoarChargeFX::windShieldParticleSystem);
  f.Field("endFX", &BoarChargeFX::endFX);
  f.Field("windShieldDuration", &BoarChargeFX::windShieldDuration);
  f.Field("windScrollSpeed", &BoarChargeFX::windScrollSpeed);
  f.Field("windMaterial", &BoarChargeFX::windMaterial);
  f.Field("developerKey", &BoarChargeFX::developerKey);
  f.Method("StartCharge", &BoarChargeFX::StartCharge);
}

// Calls during a running charge are ignored, so they cannot restart the timer. The particles must
// be started here, because Update ends the charge as soon as it finds them not playing.
void BoarChargeFX::StartCharge() {
  if (isDashing) return;
  isDashing = true;
  windShieldTimer = windShieldDuration;
  if (eng::GameObject* g = windShieldFX.get()) g->SetActive(true);
  if (eng::ParticleSystem* ps = windShieldParticleSystem.get()) ps->Play();
}

void BoarChargeFX::Update() {
  if (isDashing) {
    eng::ParticleSystem* ps = windShieldParticleSystem.get();
    if (!ps || !ps->isPlaying()) {
      isDashing = false;
      if (eng::GameObject* g = windShieldFX.get()) g->SetActive(false);
    }
    // endFX appears on the first Update that finds the timer used up, and only during a charge: if
    // the particles stop sooner, this charge never shows it.
    if (windShieldTimer > 0)
      windShieldTimer -= eng::Time::deltaTime();
    else if (eng::GameObject* e = endFX.get())
      e->SetActive(true);
    // The offset follows the global clock, not the start of the charge: at 10 seconds and speed
    // 0.5 both axes stand at 5. The material is looked up by name, so everything drawn with it
    // scrolls together.
    const float t = eng::Time::time() * windScrollSpeed;
    windOffset = glm::vec2(t, t);
    if (!windMaterial.empty())
      eng::MaterialLibrary::Get(windMaterial)->SetTextureOffset("_BaseMap", windOffset);
  }
  if (developerKey && eng::Input::GetKeyDown(eng::KeyCode::T)) StartCharge();
}

}  // namespace vostamar

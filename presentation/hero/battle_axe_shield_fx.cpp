/*
 * Play starts a timed run, Update counts it down and Finish ends it, whether the time is out or
 * the component is disabled. `running_` tells whether a run is on, and both Start and OnDisable
 * depend on it.
 */
#include "presentation/hero/battle_axe_shield_fx.h"

#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/particle_system.h"
#include "presentation/audio/vostamar_audio_manager.h"

namespace vostamar {

void BattleAxeShieldFX::Describe(eng::Fields<BattleAxeShieldFX>& f) {
  f.Field("particles", &BattleAxeShieldFX::particles);
  f.Field("visuals", &BattleAxeShieldFX::visuals);
  f.Field("animationTime", &BattleAxeShieldFX::animationTime);
}

void BattleAxeShieldFX::Start() {
  // Play can come before Start, and hiding the visuals then would blank a run already going.
  if (!running_) Show(false);
}

void BattleAxeShieldFX::Show(bool shown) {
  if (eng::GameObject* v = visuals.get()) v->SetActive(shown);
}

void BattleAxeShieldFX::Play(float duration) {
  animationTime = duration;
  clock = 0;
  running_ = true;
  Show(true);
  for (auto& p : particles)
    if (eng::ParticleSystem* ps = p.get()) ps->Play();
  VostamarAudioManager::Oneshot(VostamarAudioManager::AudioOneShot::PlayerAxeActive);
  // A duration of 0 or less ends within this call instead of showing for a frame. The negated
  // comparison also ends a run whose duration is not a number.
  if (!(clock < animationTime)) Finish();
}

void BattleAxeShieldFX::Finish() {
  running_ = false;
  for (auto& p : particles)
    if (eng::ParticleSystem* ps = p.get()) ps->Stop();
  Show(false);
}

void BattleAxeShieldFX::Update() {
  if (!running_) return;
  clock += eng::Time::deltaTime();
  if (!(clock < animationTime)) Finish();
}

void BattleAxeShieldFX::OnDisable() {
  if (running_) Finish();  // the run belongs to the component and stops with it
}

}  // namespace vostamar

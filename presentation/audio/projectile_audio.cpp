/*
 * Prepares an impact sound whenever the object is enabled and plays it on each projectile hit.
 * Hits within one enabled period share the clip and pitch picked in OnEnable.
 */
#include "presentation/audio/projectile_audio.h"

#include "combat/projectiles/aimbot_projectile.h"
#include "engine/audio/audio_source.h"
#include "engine/content/fields.h"
#include "presentation/audio/vostamar_audio_manager.h"

namespace vostamar {

void ProjectileAudio::Describe(eng::Fields<ProjectileAudio>& f) {
  f.Field("target", &ProjectileAudio::target);
  f.Field("aSource", &ProjectileAudio::aSource);
  f.Field("projectile", &ProjectileAudio::projectile);
  f.Field("pitchrange", &ProjectileAudio::pitchrange);
}

void ProjectileAudio::OnEnable() {
  eng::AudioSource* source = aSource.get();
  if (!source) return;
  const AudioSet* sounds = VostamarAudioManager::Sounds();
  // Without a sound set the source keeps its present clip, but the pitch is still varied.
  if (projectile == ProjectileType::Catapult && sounds)
    source->clip = sounds->catapultImpact.GetRandomClip();
  // The default range of 0.2 gives bounds of 0.8 and 1.2.
  source->pitch = AudioRandomRange(1 - pitchrange, 1 + pitchrange);
}

void ProjectileAudio::Start() {
  if (AimbotProjectile* p = target.get())
    hit_ = p->onHit.Connect(this, [this] {
      if (eng::AudioSource* source = aSource.get()) source->Play();
    });
}

}  // namespace vostamar

/*
 * Connects to the target projectile's onHit in Start and raises the chosen event on each hit;
 * without a target nothing is connected.
 */
#include "presentation/audio/play_one_shot_on_projectile_hit.h"

#include "combat/projectiles/aimbot_projectile.h"
#include "engine/content/fields.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace vostamar {

void PlayOneShotOnProjectileHit::Describe(eng::Fields<PlayOneShotOnProjectileHit>& f) {
  f.Field("target", &PlayOneShotOnProjectileHit::target);
  f.Field("oneshot", &PlayOneShotOnProjectileHit::oneshot);
}

void PlayOneShotOnProjectileHit::Start() {
  // The position is read inside the handler, so it is the one at the hit.
  if (AimbotProjectile* p = target.get())
    hit_ = p->onHit.Connect(
        this, [this] { VostamarAudioManager::WorldSpaceOneShot(oneshot, transform().position()); });
}

}  // namespace vostamar

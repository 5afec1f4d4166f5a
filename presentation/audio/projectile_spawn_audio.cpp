/*
 * Raises the chosen event from Start, at the position the object has at that moment, and keeps no
 * state for later.
 */
#include "presentation/audio/projectile_spawn_audio.h"

#include "engine/content/fields.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace vostamar {

void ProjectileSpawnAudio::Describe(eng::Fields<ProjectileSpawnAudio>& f) {
  f.Field("oneShotType", &ProjectileSpawnAudio::oneShotType);
}

void ProjectileSpawnAudio::Start() {
  VostamarAudioManager::WorldSpaceOneShot(oneShotType, transform().position());
}

}  // namespace vostamar

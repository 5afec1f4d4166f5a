/*
 * Adds up scaled time in Update and raises the event at the object's current position in the frame
 * where the timer first passes initialDelay.
 */
#include "presentation/audio/play_one_shot_after_seconds.h"

#include "engine/content/fields.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace vostamar {

void PlayOneShotAfterSeconds::Describe(eng::Fields<PlayOneShotAfterSeconds>& f) {
  f.Field("initialDelay", &PlayOneShotAfterSeconds::initialDelay);
  f.Field("type", &PlayOneShotAfterSeconds::type);
}

void PlayOneShotAfterSeconds::Update() {
  // A timer past the delay also marks the event as raised.
  if (timer > initialDelay) return;
  timer += eng::Time::deltaTime();
  if (timer > initialDelay) VostamarAudioManager::WorldSpaceOneShot(type, transform().position());
}

}  // namespace vostamar

/*
 * Writes prio to the audio source on the same object, first in Start and then on each Update,
 * which overwrites values set in between.
 */
#include "presentation/audio/priority_override.h"

#include "engine/audio/audio_source.h"
#include "engine/content/fields.h"

namespace vostamar {

void PriorityOverride::Describe(eng::Fields<PriorityOverride>& f) {
  f.Field("prio", &PriorityOverride::prio);
}

void PriorityOverride::Start() {
  target = GetComponent<eng::AudioSource>();
  Update();
}

void PriorityOverride::Update() {
  if (eng::AudioSource* s = target.get()) s->priority = prio;
}

}  // namespace vostamar

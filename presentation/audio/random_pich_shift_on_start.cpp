/*
 * Offsets the source's pitch in Awake and then plays it; without a source it does nothing.
 */
#include "presentation/audio/random_pich_shift_on_start.h"

#include "engine/audio/audio_source.h"
#include "engine/content/fields.h"
#include "presentation/audio/audio_set.h"

namespace vostamar {

void RandomPichShiftOnStart::Describe(eng::Fields<RandomPichShiftOnStart>& f) {
  f.Field("target", &RandomPichShiftOnStart::target);
  f.Field("radius", &RandomPichShiftOnStart::radius);
}

void RandomPichShiftOnStart::Awake() {
  eng::AudioSource* s = target.get();
  if (!s) return;
  // Added to the present pitch: 1 with a radius of 0.075 gives 0.925 to 1.075.
  s->pitch += AudioRandomRange(-radius, radius);
  s->Play();
}

}  // namespace vostamar

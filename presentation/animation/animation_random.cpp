/*
 * Draws from one fixed-seed generator, so each run repeats the same sequence.
 */
#include "presentation/animation/animation_random.h"

#include "engine/core/random.h"

namespace vostamar {

float AnimationRandomValue() {
  static eng::SeededRandom generator(0x5eed);
  return static_cast<float>(generator.NextDouble());
}

}  // namespace vostamar

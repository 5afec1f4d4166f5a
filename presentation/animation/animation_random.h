#pragma once
// The random numbers of the animation behaviours (phases, clocks, spins, kicks): a generator of
// their own, so what only changes how things look never draws from the gameplay generator.
namespace vostamar {

/// Uniform in [0, 1).
float AnimationRandomValue();
/// Uniform in [min, max].
inline float AnimationRandomRange(float min, float max) {
  return min + (max - min) * AnimationRandomValue();
}

}  // namespace vostamar

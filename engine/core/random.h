#pragma once
// Random numbers on fixed, documented algorithms so that a seed gives the same numbers on every
// machine. No standard-library distribution is used anywhere: their outputs differ between
// implementations.
#include <cstdint>

#include <glm/glm.hpp>

namespace eng {

/// The engine's global generator: xorshift128 (Marsaglia 2003). Seeding fills the four words
/// with the recurrence s[i] = 1812433253 * s[i-1] + 1, starting from the seed.
class Random {
 public:
  static void InitState(uint32_t seed);
  /// Uniform in [min, max], both inclusive.
  static float Range(float min, float max);
  /// Uniform in [min, max): max exclusive; min when max equals min.
  static int Range(int min, int max);
  /// Uniform in [0, 1], both inclusive.
  static float value();
  static glm::vec2 insideUnitCircle();
  static glm::vec3 insideUnitSphere();
  static glm::vec3 onUnitSphere();
  /// The raw 32-bit output.
  static uint32_t NextUInt();
};

/// A seeded generator on the subtractive method of Knuth (TAOCP vol. 2, 3.2.2) with a 55-word
/// state, the seeding and range reduction documented in random.cpp. Deterministic per seed.
class SeededRandom {
 public:
  explicit SeededRandom(int32_t seed);
  /// Non-negative integer in [0, 2147483647).
  int32_t Next();
  /// Integer in [0, maxExclusive); 0 when maxExclusive <= 0.
  int32_t Next(int32_t maxExclusive);
  /// Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int32_t Next(int32_t minInclusive, int32_t maxExclusive);
  /// Double in [0, 1).
  double NextDouble();

 private:
  int32_t InternalSample();
  double Sample();
  double SampleForLargeRange();

  int32_t seedArray_[56];
  int inext_ = 0;
  int inextp_ = 21;
};

}  // namespace eng

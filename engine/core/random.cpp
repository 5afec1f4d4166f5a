/*
 * Produces random numbers from two independent sources. The Random functions share one global
 * four-word state, so each draw shifts what later callers get. SeededRandom keeps its own 55-word
 * state, and its public methods scale the integer from InternalSample to the range asked for.
 */
#include "engine/core/random.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace eng {
namespace {

struct XorShift128 {
  uint32_t x = 123456789, y = 362436069, z = 521288629, w = 88675123;
  void Seed(uint32_t seed) {
    x = seed;
    y = x * 1812433253u + 1u;
    z = y * 1812433253u + 1u;
    w = z * 1812433253u + 1u;
  }
  uint32_t Next() {
    uint32_t t = x ^ (x << 11);
    x = y;
    y = z;
    z = w;
    w = w ^ (w >> 19) ^ t ^ (t >> 8);
    return w;
  }
};

XorShift128& Global() {
  static XorShift128 g;
  return g;
}

}  // namespace

void Random::InitState(uint32_t seed) { Global().Seed(seed); }
uint32_t Random::NextUInt() { return Global().Next(); }

float Random::value() {
  // 23 random bits mapped onto [0, 1] inclusive.
  return static_cast<float>(Global().Next() & 0x7FFFFFu) / 8388607.0f;
}

float Random::Range(float min, float max) { return min + (max - min) * value(); }

// Reversed bounds count down from min and still exclude max: Range(5, 2) has span 3 and gives 5, 4
// or 3. Equal bounds return without drawing, so the global state does not advance. The span is
// taken in 64 bits because max - min can exceed an int.
int Random::Range(int min, int max) {
  if (max == min) return min;
  if (max > min) {
    uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(static_cast<int64_t>(min) + Global().Next() % span);
  }
  uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(min) - max);
  return static_cast<int>(static_cast<int64_t>(min) - Global().Next() % span);
}

glm::vec2 Random::insideUnitCircle() {
  // Rejection sampling keeps the distribution uniform.
  for (;;) {
    glm::vec2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

glm::vec3 Random::insideUnitSphere() {
  for (;;) {
    glm::vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

glm::vec3 Random::onUnitSphere() {
  for (;;) {
    glm::vec3 p = insideUnitSphere();
    float sq = glm::dot(p, p);
    // A point this close to the center is drawn again, as dividing by its tiny or zero length
    // would give a poor direction or NaN.
    if (sq > 1e-6f) return p / std::sqrt(sq);
  }
}

// Seeding: mj = 161803398 - |seed|; word 55 = mj; the other words are filled at positions
// (21 * i) mod 55 by the subtractive recurrence; then four passes of s[i] -= s[1 + (i + 30) mod 55]
// mix the state. Each draw subtracts the words 21 apart. Range reduction: Next(n) scales the
// [0, 1) sample by n and truncates; ranges wider than 2^31 - 1 combine two draws.
namespace {
constexpr int32_t kMBig = std::numeric_limits<int32_t>::max();
constexpr int32_t kMSeed = 161803398;
// The method is defined on wrapping 32-bit arithmetic (extreme seeds overflow on purpose).
int32_t WrapSub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
}  // namespace

SeededRandom::SeededRandom(int32_t seed) {
  // abs of the smallest int overflows, so that seed is treated as kMBig. A seed and its negative
  // give the same sequence.
  int32_t subtraction = (seed == std::numeric_limits<int32_t>::min()) ? kMBig : std::abs(seed);
  int32_t mj = WrapSub(kMSeed, subtraction);
  seedArray_[0] = 0;
  seedArray_[55] = mj;
  int32_t mk = 1;
  for (int i = 1; i < 55; ++i) {
    // 21 and 55 share no factor, so i = 1..54 reaches each of the words 1 to 54 once: 21, 42, 8,
    // 29 and so on. Word 0 stays unused.
    int ii = (21 * i) % 55;
    seedArray_[ii] = mk;
    mk = WrapSub(mj, mk);
    if (mk < 0) mk += kMBig;
    mj = seedArray_[ii];
  }
  for (int k = 1; k < 5; ++k) {
    for (int i = 1; i < 56; ++i) {
      // Mixing is in place: i = 25 reads word 1, which this pass has already changed.
      seedArray_[i] = WrapSub(seedArray_[i], seedArray_[1 + (i + 30) % 55]);
      if (seedArray_[i] < 0) seedArray_[i] += kMBig;
    }
  }
  inext_ = 0;
  // The first draw steps both indices and subtracts word 22 from word 1.
  inextp_ = 21;
}

int32_t SeededRandom::InternalSample() {
  int locINext = inext_ + 1;
  if (locINext >= 56) locINext = 1;
  int locINextp = inextp_ + 1;
  if (locINextp >= 56) locINextp = 1;
  int32_t ret = WrapSub(seedArray_[locINext], seedArray_[locINextp]);
  // kMBig itself would make Sample return 1.0, so it is lowered by one to keep the upper bound
  // exclusive.
  if (ret == kMBig) ret--;
  if (ret < 0) ret += kMBig;
  seedArray_[locINext] = ret;
  inext_ = locINext;
  inextp_ = locINextp;
  return ret;
}

double SeededRandom::Sample() { return InternalSample() * (1.0 / kMBig); }

// Spends two draws, one for the magnitude and one whose parity picks the sign. The signed value is
// shifted to 0..2 * kMBig - 2 and divided by 2 * kMBig - 1, so the result stays below 1.
double SeededRandom::SampleForLargeRange() {
  int32_t result = InternalSample();
  bool negative = InternalSample() % 2 == 0;
  if (negative) result = -result;
  double d = result;
  d += (kMBig - 1);
  d /= 2.0 * kMBig - 1;
  return d;
}

int32_t SeededRandom::Next() { return InternalSample(); }

int32_t SeededRandom::Next(int32_t maxExclusive) {
  if (maxExclusive <= 0) return 0;
  return static_cast<int32_t>(Sample() * maxExclusive);
}

int32_t SeededRandom::Next(int32_t minInclusive, int32_t maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  int64_t range = static_cast<int64_t>(maxExclusive) - minInclusive;
  // From -2000000000 to 2000000000 the range is 4000000000, more than one draw can cover, so the
  // two-draw sample is used and the sum is made in 64 bits.
  if (range <= kMBig) {
    return static_cast<int32_t>(Sample() * static_cast<double>(range)) + minInclusive;
  }
  return static_cast<int32_t>(static_cast<int64_t>(SampleForLargeRange() * static_cast<double>(range)) +
                              minInclusive);
}

double SeededRandom::NextDouble() { return Sample(); }

}  // namespace eng

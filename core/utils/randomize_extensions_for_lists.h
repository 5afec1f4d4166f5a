#pragma once
// In-place shuffle with a caller's seeded generator, so that a seed always gives one order.
#include <cstdint>
#include <utility>

#include "engine/core/random.h"

namespace vostamar {

struct RandomizeExtensionsForLists {
  /// Fisher-Yates from the end, one draw per position: k in [0, n), then positions k and n-1
  /// swap. The draws come in a fixed order, so one generator state gives one permutation. The
  /// range reduction is the generator's own (never a standard-library distribution).
  template <class List>
  static void ETShuffle(List& list, eng::SeededRandom& generator) {
    int32_t n = static_cast<int32_t>(list.size());
    while (n > 1) {
      int32_t k = generator.Next(0, n);
      --n;
      using std::swap;
      swap(list[static_cast<size_t>(k)], list[static_cast<size_t>(n)]);
    }
  }
};

}  // namespace vostamar

/*
 * Picks a random selection by giving each element one key and sorting on the keys, so the number
 * of draws depends on the list's size and not on n.
 */
#pragma once
// Template bodies of the generator helpers.
#include <algorithm>
#include <cstdint>
#include <utility>

namespace vostamar {

template <class T>
std::vector<T> WaveGenUtility::GetRandomElements(const std::vector<T>& list, int n,
                                                 eng::SeededRandom& random) {
  std::vector<std::pair<int32_t, size_t>> keyed;
  keyed.reserve(list.size());
  for (size_t i = 0; i < list.size(); ++i) keyed.emplace_back(random.Next(), i);
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<T> out;
  // The sign is tested before the cast, because a negative n turned into size_t would become a
  // huge count.
  const size_t take = n <= 0 ? 0 : std::min(static_cast<size_t>(n), keyed.size());
  out.reserve(take);
  for (size_t i = 0; i < take; ++i) out.push_back(list[keyed[i].second]);
  return out;
}

}  // namespace vostamar

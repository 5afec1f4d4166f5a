/*
 * Orders marker pointers in place for the group layout, comparing each slot with every later one
 * and swapping when the later marker belongs first.
 */
#include "menus/markers/sort_no_gc.h"

#include <utility>

#include "menus/markers/screen_marker.h"

namespace vostamar {

namespace {
int CompareFloat(float a, float b) {
  if (a < b) return -1;
  if (a > b) return 1;
  return 0;
}

void ExchangeSort(std::vector<ScreenMarker*>& m, int axis) {
  const size_t n = m.size();
  for (size_t i = 0; i + 1 < n; ++i)
    for (size_t j = i + 1; j < n; ++j)
      if (SortNoGC::Compare(*m[i], *m[j], axis) > 0) std::swap(m[i], m[j]);
}
}  // namespace

int SortNoGC::Compare(const ScreenMarker& a, const ScreenMarker& b, int axis) {
  const int c = CompareFloat(a.unclampedScreenPos[axis], b.unclampedScreenPos[axis]);
  if (c != 0) return c;
  // Counts are whole and the random part lies in 0..1, so the count dominates: 0.9 - 5 = -4.1
  // sorts before 0.1 - 3 = -2.9.
  return CompareFloat(a.myRandomVal - static_cast<float>(a.showNumber),
                      b.myRandomVal - static_cast<float>(b.showNumber));
}

void SortNoGC::SortByX(std::vector<ScreenMarker*>& markers) { ExchangeSort(markers, 0); }
void SortNoGC::SortByY(std::vector<ScreenMarker*>& markers) { ExchangeSort(markers, 1); }

}  // namespace vostamar

#pragma once
// In-place sorting of screen markers by their unclamped screen position, without allocating: an
// exchange sort. Equal positions put the larger count first; equal counts fall in the markers'
// random but stable order.
#include <vector>

namespace vostamar {

class ScreenMarker;

class SortNoGC {
 public:
  static void SortByX(std::vector<ScreenMarker*>& markers);
  static void SortByY(std::vector<ScreenMarker*>& markers);
  /// -1, 0 or 1: `a` before, level with or after `b` on the axis (0 x, 1 y), then by the tie rule.
  static int Compare(const ScreenMarker& a, const ScreenMarker& b, int axis);
};

}  // namespace vostamar

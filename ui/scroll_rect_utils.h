#pragma once
// Scroll positions that bring a widget into view: reference points of rectangles in world and
// local space, and the normalised position of a scroll view that lines a target up with a mask.
#include <cstdint>

#include "engine/core/math.h"

namespace eng {
class RectTransform;
class ScrollRect;
}  // namespace eng

namespace vostamar {

class ScrollRectUtils {
 public:
  /// A reference point of a rectangle, as a fraction of its width and height.
  enum class ScrollRectCentering : int32_t {
    Top = 0,     ///< 1.0: the top-right corner.
    Center = 1,  ///< 0.5: the centre.
    Bottom = 2,  ///< 0.0: the bottom-left corner.
  };

  /// The scroll view's normalised position at which `target`'s reference point (moved by
  /// `shift`) lies on `maskRect`'s. Clamped to 0..1 unless the view is unrestricted; an axis
  /// that does not scroll, or whose content is no larger than the view, keeps its position.
  static glm::vec2 GetRectNormalizedPosition(const eng::RectTransform& target,
                                             const eng::ScrollRect& scroll,
                                             const eng::RectTransform& maskRect,
                                             ScrollRectCentering centering, glm::vec3 shift);
  /// A rectangle's reference point (plus `offset` in its parent's space) in world space.
  static glm::vec3 GetWidgetWorldPoint(const eng::RectTransform& target,
                                       ScrollRectCentering centering, glm::vec3 offset);
  /// A world point in a rectangle's local space.
  static glm::vec3 GetWorldPointInWidget(const eng::RectTransform& target, glm::vec3 worldPoint);
  /// 1.0, 0.5 or 0.0 (0 for any other value).
  static float GetCenteringValue(ScrollRectCentering centering);
};

}  // namespace vostamar

/*
 * Works out the normalised scroll position that lines a reference point of a target up with the
 * same point of a mask. Both points go from their parent's space to world space and then into the
 * scroll view's local space, where their difference is divided by the scroll range. The functions
 * hold no state and do not move the view; the caller applies the result.
 */
#include "ui/scroll_rect_utils.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

namespace vostamar {

float ScrollRectUtils::GetCenteringValue(ScrollRectCentering centering) {
  switch (centering) {
    case ScrollRectCentering::Top: return 1.0f;
    case ScrollRectCentering::Center: return 0.5f;
    case ScrollRectCentering::Bottom: return 0.0f;
  }
  return 0.0f;
}

glm::vec3 ScrollRectUtils::GetWidgetWorldPoint(const eng::RectTransform& target,
                                               ScrollRectCentering centering, glm::vec3 offset) {
  // The pivot is where localPosition lies within the rectangle, so the step to the reference point
  // is measured from it: with pivot 0.5 and a size of 200 x 100, Top adds (100, 50).
  const float c = GetCenteringValue(centering);
  const glm::vec2 pivot = target.pivot();
  const eng::Rect r = target.rect();
  const glm::vec3 local = target.transform().localPosition() +
                          glm::vec3((c - pivot.x) * r.width, (c - pivot.y) * r.height, 0) + offset;
  const eng::Transform* parent = target.transform().parent();
  // Without a parent, local and world position are the same.
  return parent ? parent->TransformPoint(local) : local;
}

glm::vec3 ScrollRectUtils::GetWorldPointInWidget(const eng::RectTransform& target,
                                                 glm::vec3 worldPoint) {
  return target.transform().InverseTransformPoint(worldPoint);
}

glm::vec2 ScrollRectUtils::GetRectNormalizedPosition(const eng::RectTransform& target,
                                                     const eng::ScrollRect& scroll,
                                                     const eng::RectTransform& maskRect,
                                                     ScrollRectCentering centering,
                                                     glm::vec3 shift) {
  glm::vec2 result = scroll.normalizedPosition();
  const eng::RectTransform* view = scroll.GetComponent<eng::RectTransform>();
  const eng::RectTransform* content = scroll.content.get();
  // Without a view rectangle or content there is nothing to measure, so the current position is
  // returned as it is.
  if (!view || !content) return result;
  const glm::vec3 targetPoint =
      GetWorldPointInWidget(*view, GetWidgetWorldPoint(target, centering, shift));
  const glm::vec3 maskPoint =
      GetWorldPointInWidget(*view, GetWidgetWorldPoint(maskRect, centering, glm::vec3(0)));
  // A locked axis gets a zero difference and so keeps its position.
  const glm::vec2 delta(scroll.horizontal ? maskPoint.x - targetPoint.x : 0,
                        scroll.vertical ? maskPoint.y - targetPoint.y : 0);
  // With content 1000 and view 400 high the range is 600; a target 150 below the mask's point
  // gives a difference of 150, which lowers the vertical position by 0.25.
  const glm::vec2 range = content->size() - view->size();
  // A content no larger than the view has no scroll range on that axis: it stays where it is.
  for (int axis = 0; axis < 2; ++axis)
    if (range[axis] != 0) result[axis] -= delta[axis] / range[axis];
  // Targets near an end of the list can ask for a position past it; clamping stops at the edge, so
  // such a target may not line up exactly.
  if (scroll.movementType != eng::ScrollRect::MovementType::Unrestricted)
    result = glm::clamp(result, glm::vec2(0), glm::vec2(1));
  return result;
}

}  // namespace vostamar

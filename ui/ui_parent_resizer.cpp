/*
 * Fits a panel's height to the elements stacked in it. A set flag or a changed clamp size makes
 * LateUpdate run Resize once; Resize sums the observed heights, caps the result at the room above
 * the clamp line, stores the excess for Overflow and then raises onResized. Listeners can
 * therefore read the overflow of the pass that called them.
 */
#include "ui/ui_parent_resizer.h"

#include <algorithm>

#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/rect_transform.h"

namespace vostamar {

void UIParentResizer::Describe(eng::Fields<UIParentResizer>& f) {
  f.Field("mode", &UIParentResizer::mode);
  f.Field("minHeight", &UIParentResizer::minHeight);
  f.Field("padding", &UIParentResizer::padding);
  f.Field("elementSpacing", &UIParentResizer::elementSpacing);
  f.Field("observedElements", &UIParentResizer::observedElements);
  f.Field("clampArea", &UIParentResizer::clampArea);
  f.Field("clampMargin", &UIParentResizer::clampMargin);
  f.Field("onResized", &UIParentResizer::onResized);
  f.Method("Trigger", &UIParentResizer::Trigger);
}

void UIParentResizer::LateUpdate() {
  if (eng::RectTransform* clamp = clampArea.get()) {
    const glm::vec2 d = clamp->size() - lastClampSize;
    if (glm::dot(d, d) >= 1e-10f) dirty = true;
  }
  if (!dirty) return;
  Resize();
  dirty = false;
}

void UIParentResizer::Resize() {
  float sum = 0;
  int count = 0;
  for (const eng::Ref<eng::RectTransform>& ref : observedElements) {
    eng::RectTransform* e = ref.get();
    if (!e || !e->gameObject().activeSelf()) continue;
    // The element's own layout is brought up to date first, because its height is read right
    // after.
    eng::LayoutRebuilder::ForceRebuildLayoutImmediate(*e);
    sum += e->height();
    ++count;
  }
  if (count > 1) sum += elementSpacing * static_cast<float>(count - 1);
  overflow_ = 0;
  // Heights 40 and 60 with spacing 10, padding 30 and no minimum give 110 + 60 = 170; with 150
  // available the panel gets 150 and the overflow is 20.
  float height = std::max(sum, minHeight) + 2 * padding;

  eng::RectTransform* own = gameObject().GetComponent<eng::RectTransform>();
  if (eng::RectTransform* clamp = clampArea.get()) {
    lastClampSize = clamp->size();
    if (own) {
      const eng::Rect c = clamp->rect();
      // The line goes through world space because the clamp area and the panel each have their own
      // local space.
      const glm::vec3 lineWorld =
          clamp->transform().TransformPoint(glm::vec3(c.x, c.y + clampMargin, 0));
      const float line = own->transform().InverseTransformPoint(lineWorld).y;
      const float available = std::max(0.0f, own->rect().yMax() - line);
      if (height > available) {
        overflow_ = height - available;
        height = available;
      }
    }
  }
  if (own) own->SetSizeWithCurrentAnchors(eng::RectTransform::Axis::Vertical, height);
  onResized.Invoke();
}

}  // namespace vostamar

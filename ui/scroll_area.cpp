/*
 * Scrolls a masked list by easing a shown position towards a wanted one, both running from 0 at
 * the top to 1 at the bottom. Selection changes and the mouse wheel set only the wanted position,
 * while dragging the bar sets both, so the list jumps. Each frame Update passes time and wheel
 * input to Tick, which recomputes the scroll range, sizes the handle, eases the position and
 * places content and handle. The scroll bar element only forwards its drag events to the area.
 */
#include "ui/scroll_area.h"

#include <algorithm>
#include <limits>

#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "ui/ui_frame.h"
#include "ui/ui_frame_manager.h"

namespace vostamar {

void ScrollElementID::Describe(eng::Fields<ScrollElementID>& f) { f.Field("id", &ScrollElementID::id); }

void ScrollArea::Describe(eng::Fields<ScrollArea>& f) {
  f.Field("target", &ScrollArea::target);
  f.Field("scrollValue", &ScrollArea::scrollValue);
  f.Field("mask", &ScrollArea::mask);
  f.Field("content", &ScrollArea::content);
  f.Field("scrollBarBackground", &ScrollArea::scrollBarBackground);
  f.Field("scrollBarBlock", &ScrollArea::scrollBarBlock);
  f.Field("startToScrollAfterElement", &ScrollArea::startToScrollAfterElement);
  f.Field("dampTime", &ScrollArea::dampTime);
  f.Field("endBuffer", &ScrollArea::endBuffer);
  f.Method("OnNewSelection", &ScrollArea::OnNewSelection);
}

void ScrollArea::Start() {
  // Tick places the content relative to this position instead of adding to the current one, so
  // rounding does not build up over frames.
  if (eng::RectTransform* c = content.get()) initialContentPosition = c->anchoredPosition();
  input = &eng::Input::player();
}

float ScrollArea::Scrollable() const {
  const eng::RectTransform* c = content.get();
  const eng::RectTransform* m = mask.get();
  if (!c || !m) return 0;
  // A list that fits gets no end room either, so it can't scroll at all. With content 1000, mask
  // 400 and an end buffer of 80 the range is 680.
  const float overhang = std::max(0.0f, c->height() - m->height());
  return overhang != 0 ? overhang + endBuffer : 0;
}

void ScrollArea::Update() {
  float wheel = 0;
  UIFrameManager* manager = UIFrameManager::instance.get();
  // The wheel counts only while this area's frame is the active one, but Tick runs regardless, so
  // easing and bar layout go on.
  if (manager && target && manager->ActiveFrame() == target.get())
    wheel = eng::Input::mouseScrollDelta().y;
  Tick(eng::Time::unscaledDeltaTime(), wheel);
}

void ScrollArea::Tick(float realDelta, float wheelNotches) {
  eng::RectTransform* m = mask.get();
  eng::RectTransform* c = content.get();
  // Has to be set before Scrollable is called, which adds it to the overhang. This replaces any
  // value loaded from content.
  endBuffer = m ? kEndBufferShare * m->height() : 0;
  const float scrollable = Scrollable();

  // A notch moves the list by a fixed distance; the whole range for one notch would jump a long
  // list from end to end.
  if (wheelNotches != 0 && scrollable > 0)
    desiredScrollValue =
        eng::Clamp01(desiredScrollValue - wheelNotches * kWheelNotchUnits / scrollable);

  eng::RectTransform* bar = scrollBarBackground.get();
  eng::RectTransform* handle = scrollBarBlock.get();
  if (bar) bar->gameObject().SetActive(scrollable != 0);
  float handleHeight = 0;
  if (bar && handle && m && c) {
    // The handle takes the share of the bar that the mask takes of the full list: a mask of 400
    // over 1000 + 80 units on a bar of 400 gives about 148. The share is capped at 1 for short
    // lists.
    const float total = c->height() + endBuffer;
    handleHeight = total > 0 ? bar->height() * std::min(1.0f, m->height() / total) : bar->height();
    handle->SetSizeWithCurrentAnchors(eng::RectTransform::Axis::Vertical, handleHeight);
  }

  // scrollVelocityRef carries the speed from one frame to the next, and the infinite limit leaves
  // that speed uncapped.
  scrollValue = eng::SmoothDamp(scrollValue, desiredScrollValue, scrollVelocityRef, dampTime,
                                std::numeric_limits<float>::infinity(), realDelta);

  if (c)
    c->SetAnchoredPosition(
        {initialContentPosition.x, initialContentPosition.y + scrollable * scrollValue});
  // The handle travels only the bar's height less its own, so at value 1 a handle of 148 on a bar
  // of 400 sits at -252.
  if (bar && handle) handle->SetAnchoredPosition({0, -scrollValue * (bar->height() - handleHeight)});
}

void ScrollArea::OnNewSelection() {
  UIFrame* frame = target.get();
  VostamarUIElement* selection = frame ? frame->CurrentSelection() : nullptr;
  const ScrollElementID* entry =
      selection ? selection->gameObject().GetComponent<ScrollElementID>() : nullptr;
  const eng::RectTransform* c = content.get();
  const int last = c ? c->transform().childCount() - 1 : -1;
  // Lists no longer than the scroll start have nothing to aim at below it (and would divide by
  // zero or a negative count).
  const int span = last - startToScrollAfterElement;
  // With 15 children and a start of 4 the span is 10: id 9 aims at 0.5, and id 2 gives -0.2, which
  // is clamped to the top. A selection without a ScrollElementID also sends the list to the top.
  if (entry && span > 0) {
    desiredScrollValue =
        eng::Clamp01(float(entry->id - startToScrollAfterElement) / float(span));
  } else {
    desiredScrollValue = 0;
  }
}

void ScrollArea::SetValueByScreenPoint(glm::vec2 point) {
  (void)point;
  const eng::RectTransform* bar = scrollBarBackground.get();
  if (!bar) return;
  const float h = bar->height();
  if (h <= 0) return;
  glm::vec2 local{0};
  if (!bar->ScreenPointToLocalPoint(eng::Input::mousePosition(), eng::Canvas::EventCameraOf(*bar),
                                    local))
    return;
  // Measured from the bar's centre, which is its local origin when the pivot sits there.
  const float y = std::clamp(local.y - bar->rect().center().y, -h / 2, h / 2);
  // Screen height on the bar runs upwards but the value runs downwards, hence the subtraction: on
  // a bar of 400, a point 100 above the centre gives (200 - 100) / 400 = 0.25. Setting both values
  // skips the easing.
  scrollValue = desiredScrollValue = (h / 2 - y) / h;
}

void VOUIScrollBar::Describe(eng::Fields<VOUIScrollBar>& f) {
  f.Base<VostamarUIElement>();
  f.Field("target", &VOUIScrollBar::target);
}

void VOUIScrollBar::OnDragStart() {
  // The area makes its shown position the wanted one, so the list no longer heads for an earlier
  // target once the bar is grabbed.
  if (ScrollArea* area = target.get()) area->OnDragStart();
}

void VOUIScrollBar::OnDrag(glm::vec2 mousePosition) {
  if (ScrollArea* area = target.get()) area->SetValueByScreenPoint(mousePosition);
}

}  // namespace vostamar

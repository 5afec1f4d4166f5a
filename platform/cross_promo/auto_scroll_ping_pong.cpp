/*
 * Turns frame time into a back-and-forth scroll position: Update either runs down a rest or moves
 * the view, and reaching an end flips direction and starts the next rest.
 */
#include "platform/cross_promo/auto_scroll_ping_pong.h"

#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/scroll_rect.h"

namespace vostamar::CrossPromo {

void AutoScrollPingPong::Describe(eng::Fields<AutoScrollPingPong>& f) {
  f.Field("scrollRect", &AutoScrollPingPong::scrollRect);
  f.Field("speed", &AutoScrollPingPong::speed);
  f.Field("direction", &AutoScrollPingPong::direction);
  f.Field("delayTimer", &AutoScrollPingPong::delayTimer);
}

void AutoScrollPingPong::Start() {
  if (!scrollRect.get()) scrollRect = gameObject().GetComponentInParent<eng::ScrollRect>();
}

void AutoScrollPingPong::Update() {
  eng::ScrollRect* view = scrollRect.get();
  if (!view) return;
  eng::RectTransform* content = view->content.get();
  eng::RectTransform* port = view->viewRect();
  // Leaving before the timer is touched means a rest does not run down while the content fits.
  if (!content || !port || content->rect().width <= port->rect().width) return;
  const float dt = eng::Time::deltaTime();
  if (delayTimer > 0) {
    delayTimer -= dt;
    return;
  }
  // With speed 0.2 and direction 1, a frame of 0.05 s adds 0.01, so a full pass takes 5 s whatever
  // the content's width.
  float position = view->horizontalNormalizedPosition() + speed * static_cast<float>(direction) * dt;
  if (position >= 1) {
    position = 1;
    direction = -1;
    delayTimer = kRestSeconds;
  } else if (position <= 0) {
    position = 0;
    direction = 1;
    delayTimer = kRestSeconds;
  }
  view->SetHorizontalNormalizedPosition(position);
}

}  // namespace vostamar::CrossPromo

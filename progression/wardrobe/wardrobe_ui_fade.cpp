/*
 * Holds two independent behaviours of the wardrobe screen. One restarts a coroutine each time it
 * is enabled and raises a canvas group's alpha to 1, unlocking input at the end. The other steps
 * an index left or right with wrap-around, then updates its text and plays the feedback for that
 * direction.
 */
#include "progression/wardrobe/wardrobe_ui_fade.h"

#include <algorithm>

#include "engine/content/fields.h"
#include "engine/core/time.h"
#include "engine/services/feedback/feedback_player.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "ui/ui_frame.h"

namespace vostamar {

void WardrobeUIFade::Describe(eng::Fields<WardrobeUIFade>& f) {
  f.Field("canvasGroup", &WardrobeUIFade::canvasGroup);
  f.Field("fadeInTime", &WardrobeUIFade::fadeInTime);
}

void WardrobeCycleButton::Describe(eng::Fields<WardrobeCycleButton>& f) {
  f.Field("frame", &WardrobeCycleButton::frame);
  f.Field("button", &WardrobeCycleButton::button);
  f.Field("onIncrease", &WardrobeCycleButton::onIncrease);
  f.Field("onDecrease", &WardrobeCycleButton::onDecrease);
  f.Field("wardrobeOptionText", &WardrobeCycleButton::wardrobeOptionText);
  f.Field("numbOfOptions", &WardrobeCycleButton::numbOfOptions);
  f.Field("currentIndex", &WardrobeCycleButton::currentIndex);
  f.Method("ProcessNavigate", &WardrobeCycleButton::ProcessNavigate);
}

void WardrobeUIFade::OnEnable() { FadeIn(); }

void WardrobeUIFade::FadeIn() {
  // Two fades at once would write different alphas to the same group, so a running one is stopped
  // before the restart.
  if (fade_.running()) StopCoroutine(fade_);
  fade_ = StartCoroutine(FadeSequence());
}

void WardrobeUIFade::SetFadeValue(float value) {
  eng::CanvasGroup* g = canvasGroup.get();
  if (!g) return;
  g->SetAlpha(value);
  // The exact comparison is reliable because FadeSequence clamps to 1.0f and finishes with a
  // literal 1.
  g->interactable = value == 1.0f;
}

eng::Coroutine WardrobeUIFade::FadeSequence() {
  float elapsed = 0;
  while (elapsed < fadeInTime) {
    elapsed += eng::Time::deltaTime();
    // With a fadeInTime of 0.5, an elapsed time of 0.25 gives alpha 0.5, and 0.51 would give 1.02
    // without the clamp.
    SetFadeValue(std::min(elapsed / fadeInTime, 1.0f));
    co_await eng::NextFrame();
  }
  // Needed when fadeInTime is 0: the loop is skipped, and this call alone makes the group visible
  // and usable.
  SetFadeValue(1);
}

void WardrobeCycleButton::ProcessNavigate(NavigationDirection direction) {
  // Directions other than left and right are ignored.
  if (direction == NavigationDirection::Right)
    Increase();
  else if (direction == NavigationDirection::Left)
    Decrease();
}

void WardrobeCycleButton::Show(int step) {
  if (UIFrame* f = frame.get()) f->Select(button.get());
  // Keeps the modulo below from dividing by zero; with no options the index is always 0.
  const int n = numbOfOptions > 0 ? numbOfOptions : 1;
  // Adding n handles the negative remainder of C++: from 0 a step of -1 with n = 3 gives -1, then
  // 2. From 2 a step of 1 gives 0.
  currentIndex = ((currentIndex + step) % n + n) % n;
  if (eng::Text* t = wardrobeOptionText.get()) t->SetText(std::to_string(currentIndex));
  if (eng::FeedbackPlayer* p = (step > 0 ? onIncrease : onDecrease).get()) p->Play();
  if (UIFrame* f = frame.get()) f->RefetchManagedElements();
}

void WardrobeCycleButton::Increase() { Show(1); }
void WardrobeCycleButton::Decrease() { Show(-1); }

}  // namespace vostamar

/*
 * Trigger runs one coroutine that writes a uniform scale to the target each frame. Its handle is
 * kept so that a new trigger can stop the old run, which leaves a single writer, and so that
 * playing can report it.
 */
#include "menus/end_of_match/level_up_screen_animation.h"

#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/ui/ui_animation.h"

namespace vostamar {

LevelUpScreenAnimation::LevelUpScreenAnimation() : scaleCurve(eng::PopCurve()) {}

void LevelUpScreenAnimation::Describe(eng::Fields<LevelUpScreenAnimation>& f) {
  f.Field("animationTime", &LevelUpScreenAnimation::animationTime);
  f.Field("scaleCurve", &LevelUpScreenAnimation::scaleCurve);
  f.Field("target", &LevelUpScreenAnimation::target);
  f.Method("Trigger", &LevelUpScreenAnimation::Trigger);
}

void LevelUpScreenAnimation::Trigger() {
  StopCoroutine(animation_);
  animation_ = StartCoroutine(Animation());
}

eng::Coroutine LevelUpScreenAnimation::Animation() {
  // Kept as a reference and read again each frame, because the target may be destroyed while the
  // coroutine waits.
  eng::Ref<eng::Transform> scaled = target ? target : eng::Ref<eng::Transform>(&transform());
  float elapsed = 0;
  for (;;) {
    eng::Transform* t = scaled.get();
    if (!t) co_return;
    // A time of zero or less counts as finished, which avoids the division and ends after one
    // write.
    const float p = animationTime > 0 ? eng::Clamp01(elapsed / animationTime) : 1.0f;
    t->SetLocalScale(glm::vec3(scaleCurve.Evaluate(p)));
    if (p >= 1) break;
    co_await eng::NextFrame{};
    elapsed += eng::Time::unscaledDeltaTime();
  }
  if (eng::Transform* t = scaled.get()) t->SetLocalScale(glm::vec3(1));
}

}  // namespace vostamar

/*
 * Small independent components for effects tied to an object's life: scaling it away, popping
 * buttons in, hiding a parent, tossing a body, detaching for a while, and raising an event as
 * health drops. Each keeps its own state and starts from Start or OnEnable, except
 * DisableAfterAnimation, which acts when its method is called.
 */
#include "presentation/animation/lifetime_animations.h"

#include <cmath>

#include "combat/hp.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"
#include "engine/services/tween.h"
#include "engine/ui/rect_transform.h"
#include "presentation/animation/animation_random.h"

namespace vostamar {

void AnimateSizeAndDestroy::Describe(eng::Fields<AnimateSizeAndDestroy>& f) {
  f.Field("animationCurve", &AnimateSizeAndDestroy::animationCurve);
  f.Field("duration", &AnimateSizeAndDestroy::duration);
}

void AnimateSizeAndDestroy::Start() {
  // Saved before the coroutine starts, because its steps overwrite the scale; a curve value of 1
  // therefore means the original size.
  initialScale = transform().localScale();
  StartCoroutine(AnimateScale());
}

eng::Coroutine AnimateSizeAndDestroy::AnimateScale() {
  float time = 0;
  // The curve's end is not guaranteed a frame: with a duration of 1 s and frames of 0.4 s it is
  // read at 0, 0.4 and 0.8, then 1.2 ends the loop. A duration of 0 shows the curve's start until
  // time advances.
  while (time <= duration) {
    transform().SetLocalScale(animationCurve.Evaluate(duration > 0 ? time / duration : 0) *
                              initialScale);
    time += eng::Time::deltaTime();
    co_await eng::NextFrame();
  }
  eng::Destroy(&gameObject());
}

void UIButtonBump::Describe(eng::Fields<UIButtonBump>& f) {
  f.Field("_rectTransforms", &UIButtonBump::_rectTransforms);
}

void UIButtonBump::OnEnable() {
  for (const auto& ref : _rectTransforms) {
    eng::RectTransform* rt = ref.get();
    if (!rt) continue;
    // Starting from zero replays the pop on each enable; OutBack overshoots full size before
    // settling at 1.
    rt->transform().SetLocalScale(glm::vec3(0));
    eng::Tweens::Scale(rt->transform(), glm::vec3(1), 0.3f).SetEase(eng::Ease::OutBack);
  }
}

void DisableAfterAnimation::Describe(eng::Fields<DisableAfterAnimation>& f) {
  f.Method("DisableObject", &DisableAfterAnimation::DisableObject);
}

void DisableAfterAnimation::DisableObject() {
  // Switching off the parent hides this object and its siblings as well; an object without a
  // parent is left as it is.
  if (eng::Transform* parent = transform().parent()) parent->gameObject().SetActive(false);
}

void GiveRandomPhysicsImpulseOnEnable::Describe(eng::Fields<GiveRandomPhysicsImpulseOnEnable>& f) {
  f.Field("velRange", &GiveRandomPhysicsImpulseOnEnable::velRange);
  f.Field("angVelRange", &GiveRandomPhysicsImpulseOnEnable::angVelRange);
}

void GiveRandomPhysicsImpulseOnEnable::Start() {
  auto* body = GetComponent<eng::Rigidbody>();
  if (!body) return;
  // Drawn in this order: three components, then the magnitude, for each of the two.
  const float r1 = AnimationRandomValue(), r2 = AnimationRandomValue(), r3 = AnimationRandomValue();
  // Separate statements keep the draw order fixed, since C++ does not specify the order in which
  // the arguments of one call are evaluated.
  const float v = AnimationRandomRange(-velRange, velRange);
  const float r4 = AnimationRandomValue(), r5 = AnimationRandomValue(), r6 = AnimationRandomValue();
  const float w = AnimationRandomRange(-angVelRange, angVelRange);
  // The direction has unit length and v lies between -velRange and velRange, so the speed never
  // exceeds velRange.
  body->SetVelocity(eng::Normalized(glm::vec3(r1, r2, r3)) * v);
  body->SetAngularVelocity(eng::Normalized(glm::vec3(r4, r5, r6)) * w);
}

void TimedUnparent::Describe(eng::Fields<TimedUnparent>& f) {
  f.Field("lifetime", &TimedUnparent::lifetime);
}

// Only arms the component; the detaching itself happens in the next Update.
void TimedUnparent::OnEnable() {
  timer = 0;
  start = true;
}

void TimedUnparent::Update() {
  if (start) {
    start = false;
    oldParent = transform().parent();
    transform().SetParent(nullptr, true);
  }
  eng::Transform* old = oldParent.get();
  // Nothing is left to do when there was no parent, when it has been destroyed, or when the object
  // is back under it.
  if (!old || transform().parent() == old) return;
  timer += eng::Time::deltaTime();
  if (timer < lifetime) return;
  transform().SetParent(old, true);
  // Under an inactive parent the object's own active flag stays set, so it reappears together with
  // the parent and OnEnable restarts the cycle.
  if (old->gameObject().activeInHierarchy()) gameObject().SetActive(false);
}

void TriggerOnHealthLoss::Describe(eng::Fields<TriggerOnHealthLoss>& f) {
  f.Field("healthToMonitor", &TriggerOnHealthLoss::healthToMonitor);
  f.Field("healthSegments", &TriggerOnHealthLoss::healthSegments);
  f.Field("onHealthSegmentLost", &TriggerOnHealthLoss::onHealthSegmentLost);
}

void TriggerOnHealthLoss::Start() {
  const Hp* hp = healthToMonitor.get();
  if (!hp) return;
  if (healthSegments < 1) {
    eng::Log::Error("TriggerOnHealthLoss on '" + gameObject().name() +
                    "': " + std::to_string(healthSegments) +
                    " health segments; at least 1 is needed, so it stays inert");
    return;
  }
  if (!(hp->maxHp > 0)) return;  // nothing to lose: no segments
  healthSegmentSize = hp->maxHp / static_cast<float>(healthSegments);
  // Rounding up counts a partly drained segment as still held. With maxHp 100 and 4 segments the
  // size is 25, and 60 hp gives 2.4, so 3. Segments already missing at this point raise no event.
  previousSegments = static_cast<int>(std::ceil(hp->hp / healthSegmentSize));
  armed_ = true;
}

void TriggerOnHealthLoss::Update() {
  const Hp* hp = healthToMonitor.get();
  if (!armed_ || !hp) return;
  const int n = static_cast<int>(std::ceil(hp->hp / healthSegmentSize));
  // Healing does not raise previousSegments, so a segment that was lost, regained and lost again
  // fires once.
  if (n >= previousSegments) return;
  const int lost = previousSegments - n;
  previousSegments = n;
  // One event per segment: a hit from 60 to 20 hp takes the count from 3 to 1 and fires twice. The
  // count is stored beforehand, so handlers run with it up to date.
  for (int i = 0; i < lost; ++i) onHealthSegmentLost.Invoke();
}

}  // namespace vostamar

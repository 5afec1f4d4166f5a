/*
 * Holding the interact button slides the scepter to a target position, and letting go slides it
 * back to its rest position. Both moves are coroutines sharing one handle, so starting either
 * cancels the other. Apart from that, the component registers with the day and night cycle, hiding
 * the loadout at dusk and showing it again after sunrise.
 */
#include "presentation/hero/player_scept.h"

#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input_system.h"

namespace vostamar {

void PlayerScept::Describe(eng::Fields<PlayerScept>& f) {
  f.Field("loadoutParent", &PlayerScept::loadoutParent);
  f.Field("scept", &PlayerScept::scept);
  f.Field("scepterInteractionTarget", &PlayerScept::scepterInteractionTarget);
  f.Field("inCurve", &PlayerScept::inCurve);
  f.Field("outCurve", &PlayerScept::outCurve);
  f.Field("inTime", &PlayerScept::inTime);
  f.Field("outTime", &PlayerScept::outTime);
}

void PlayerScept::Start() {
  if (DayNightCycle* cycle = DayNightCycle::instance.get()) {
    cycle->RegisterDaytimeSensitiveObject(this);
    registered_ = true;
    // A level entered at night (a loaded match) hides the loadout at once, as the weapon shows.
    if (cycle->currentTimestate == DayNightCycle::Timestate::Night) OnDusk();
  }
  // The rest position is taken once, before a press moves the scepter; every release returns to
  // it.
  if (eng::Transform* s = scept.get()) initPos = s->localPosition();
}

void PlayerScept::OnDestroy() {
  if (!registered_) return;
  if (DayNightCycle* cycle = DayNightCycle::instance.get())
    cycle->UnregisterDaytimeSensitiveObject(this);
}

void PlayerScept::Update() {
  eng::Player& input = eng::Input::player();
  if (input.GetButtonDown("Interact")) Press();
  // When press and release fall in the same frame, the release comes second and its move is the
  // one that stays.
  if (input.GetButtonUp("Interact")) Release();
}

void PlayerScept::Press() {
  StopCoroutine(running_);
  running_ = StartCoroutine(AnimationIn());
}

void PlayerScept::Release() {
  StopCoroutine(running_);
  running_ = StartCoroutine(AnimationOut());
}

eng::Coroutine PlayerScept::AnimationIn() {
  eng::Ref<eng::Transform> s = scept;
  if (!s) co_return;
  // Starting from the current position lets a press during the return carry on without a jump.
  const glm::vec3 start = s->localPosition();
  float timer = 0;
  while (timer < inTime) {
    timer += eng::Time::deltaTime();
    const eng::Transform* target = scepterInteractionTarget.get();
    // Either object may be destroyed between two frames, so both are checked after each wait.
    if (!s || !target) co_return;
    const float k = eng::Clamp01(inCurve.Evaluate(inTime > 0 ? eng::Clamp01(timer / inTime) : 0));
    s->SetLocalPosition(eng::Lerp(start, target->localPosition(), k));
    co_await eng::NextFrame();
  }
  // Sets the exact end even if the curve stops short of 1, and does the whole move when `inTime`
  // is 0.
  if (s && scepterInteractionTarget) s->SetLocalPosition(scepterInteractionTarget->localPosition());
}

eng::Coroutine PlayerScept::AnimationOut() {
  eng::Ref<eng::Transform> s = scept;
  if (!s) co_return;
  float timer = 0;
  while (timer < outTime) {
    timer += eng::Time::deltaTime();
    if (!s) co_return;
    const float k =
        eng::Clamp01(outCurve.Evaluate(outTime > 0 ? eng::Clamp01(timer / outTime) : 0));
    // This blends from the current position, not from a fixed start, so the steps compound: k of
    // 0.25 and then 0.5 leave 0.75 and then 0.375 of the way.
    s->SetLocalPosition(eng::Lerp(s->localPosition(), initPos, k));
    co_await eng::NextFrame();
  }
  if (s) s->SetLocalPosition(initPos);
}

void PlayerScept::OnDusk() {
  if (eng::GameObject* g = loadoutParent.get()) g->SetActive(false);
}

void PlayerScept::OnDawn_AfterSunrise() {
  if (eng::GameObject* g = loadoutParent.get()) g->SetActive(true);
}

}  // namespace vostamar

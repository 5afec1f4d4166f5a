/*
 * Moves values over time, once per frame, either alone or nested in a timeline. For each tween
 * Advance uses up the delay, then GoTo turns the clock into a loop and a time inside it, applies
 * the value through ApplyAt and raises the callbacks. A SequenceCore is itself such a tween: its
 * ApplyAt drives its children with GoTo, so the manager steps just the outermost one. TweenManager
 * holds new tweens in a pending list and steps the active ones in PostLateUpdate. Tween and
 * Sequence are handles sharing a core, and an empty handle ignores calls.
 */
#include "engine/services/tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <tweeny/easing.h>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace eng {

// Running each curve from 0 to 1 gives a fraction to blend with: InQuad at 0.5 gives 0.25. The
// Back and Elastic curves overshoot, so the result can leave 0..1.
float EaseValue(Ease ease, float t) {
  using E = tweeny::easing;
  switch (ease) {
    case Ease::Linear: return E::linear.run(t, 0.0f, 1.0f);
    case Ease::InQuad: return E::quadraticIn.run(t, 0.0f, 1.0f);
    case Ease::OutQuad: return E::quadraticOut.run(t, 0.0f, 1.0f);
    case Ease::InOutQuad: return E::quadraticInOut.run(t, 0.0f, 1.0f);
    case Ease::InCubic: return E::cubicIn.run(t, 0.0f, 1.0f);
    case Ease::OutCubic: return E::cubicOut.run(t, 0.0f, 1.0f);
    case Ease::InOutCubic: return E::cubicInOut.run(t, 0.0f, 1.0f);
    case Ease::InQuart: return E::quarticIn.run(t, 0.0f, 1.0f);
    case Ease::OutQuart: return E::quarticOut.run(t, 0.0f, 1.0f);
    case Ease::InOutQuart: return E::quarticInOut.run(t, 0.0f, 1.0f);
    case Ease::InQuint: return E::quinticIn.run(t, 0.0f, 1.0f);
    case Ease::OutQuint: return E::quinticOut.run(t, 0.0f, 1.0f);
    case Ease::InOutQuint: return E::quinticInOut.run(t, 0.0f, 1.0f);
    case Ease::InSine: return E::sinusoidalIn.run(t, 0.0f, 1.0f);
    case Ease::OutSine: return E::sinusoidalOut.run(t, 0.0f, 1.0f);
    case Ease::InOutSine: return E::sinusoidalInOut.run(t, 0.0f, 1.0f);
    case Ease::InExpo: return E::exponentialIn.run(t, 0.0f, 1.0f);
    case Ease::OutExpo: return E::exponentialOut.run(t, 0.0f, 1.0f);
    case Ease::InOutExpo: return E::exponentialInOut.run(t, 0.0f, 1.0f);
    case Ease::InCirc: return E::circularIn.run(t, 0.0f, 1.0f);
    case Ease::OutCirc: return E::circularOut.run(t, 0.0f, 1.0f);
    case Ease::InOutCirc: return E::circularInOut.run(t, 0.0f, 1.0f);
    case Ease::InBack: return E::backIn.run(t, 0.0f, 1.0f);
    case Ease::OutBack: return E::backOut.run(t, 0.0f, 1.0f);
    case Ease::InOutBack: return E::backInOut.run(t, 0.0f, 1.0f);
    case Ease::InElastic: return E::elasticIn.run(t, 0.0f, 1.0f);
    case Ease::OutElastic: return E::elasticOut.run(t, 0.0f, 1.0f);
    case Ease::InOutElastic: return E::elasticInOut.run(t, 0.0f, 1.0f);
    case Ease::InBounce: return E::bounceIn.run(t, 0.0f, 1.0f);
    case Ease::OutBounce: return E::bounceOut.run(t, 0.0f, 1.0f);
    case Ease::InOutBounce: return E::bounceInOut.run(t, 0.0f, 1.0f);
  }
  // Reached only by a value outside the enum, which then acts as linear.
  return t;
}

namespace detail {

namespace {
constexpr double kInfinite = std::numeric_limits<double>::infinity();
}

// A tween without a target has nothing to outlive, so it counts as alive.
bool TweenCore::TargetAlive() const {
  return !hasTarget || ObjectTable::Resolve(targetIndex, targetGeneration) != nullptr;
}

// A tween on a component is also found through its game object; a tween on the game object is not
// found through a component.
bool TweenCore::HasTarget(const Object* object) const {
  if (!hasTarget || !object) return false;
  Object* t = ObjectTable::Resolve(targetIndex, targetGeneration);
  if (!t) return false;
  if (t == object) return true;
  if (auto* c = dynamic_cast<Component*>(t)) return &c->gameObject() == object;
  return false;
}

// The delay is not included. Duration 2 with 3 loops gives 6, and an endless tween gives infinity.
double TweenCore::TotalDuration() const {
  if (loops < 0) return kInfinite;
  return static_cast<double>(duration) * std::max(loops, 1);
}

// A zero duration counts as finished (t = 1). Odd yoyo loops are mirrored before easing: with
// InQuad, a quarter into loop 1, t becomes 0.75 and the result 0.5625.
float TweenCore::Progress(double loopTime, int loopIndex) const {
  float t = duration > 0 ? static_cast<float>(loopTime / duration) : 1.0f;
  t = Clamp01(t);
  if (loopType == LoopType::Yoyo && (loopIndex % 2) == 1) t = 1.0f - t;
  return EaseValue(ease, t);
}

// The target is checked before the pause, so a paused tween whose target died is still dropped at
// the next step.
void TweenCore::Advance(double dt) {
  if (killed) return;
  if (!TargetAlive()) {
    killed = true;  // the target is gone: nothing more is called
    return;
  }
  if (paused) return;
  if (delayElapsed < delay) {
    delayElapsed += dt;
    if (delayElapsed < delay) return;
    // The part of the step beyond the delay is played at once: delay 0.5, 0.4 already waited and a
    // step of 0.3 leave 0.2 for the tween.
    dt = delayElapsed - delay;
    delayElapsed = delay;
  }
  GoTo(elapsed + dt, true);
  if (completed) Kill();
}

// Goes to an absolute time, clamped to the total. With `fire` the order is onStart, value,
// onUpdate, onStepComplete, onComplete; without it just the value is applied. Callbacks may kill
// the tween, hence the repeated checks of `killed`.
void TweenCore::GoTo(double time, bool fire) {
  const double total = TotalDuration();
  const double prev = elapsed;
  time = std::clamp(time, 0.0, total);
  // Rewind leaves `started` set, so Begin runs once in a tween's life, while onStart can fire
  // again after a rewind.
  if (!started) {
    started = true;
    Begin();
  }
  if (fire && !startFired_) {
    startFired_ = true;
    if (onStart) onStart();
    if (killed || !TargetAlive()) return;
  }
  elapsed = time;
  int loopIndex = 0;
  double loopTime = 0;
  const int lastLoop = loops < 0 ? std::numeric_limits<int>::max() : std::max(loops, 1) - 1;
  if (duration > 0) {
    // With duration 2 and 3 loops, time 5 is loop 2 at 1. An inner boundary belongs to the next
    // loop: time 4 is loop 2 at 0.
    const double whole = std::floor(time / duration);
    loopIndex = whole > lastLoop ? lastLoop : static_cast<int>(whole);
    loopTime = time - static_cast<double>(loopIndex) * duration;
    if (loopTime > duration) loopTime = duration;
    // The very end stays in the last loop: time 6 is loop 2 at 2, not the start of a fourth loop.
    // This also keeps rounding from stopping the value short of its end.
    if (time >= total) {
      loopIndex = lastLoop;
      loopTime = duration;
    }
  } else {
    loopIndex = lastLoop;
  }
  // An equal time counts as forward, so a zero-length step can still fire callbacks and complete.
  const bool forward = time >= prev;
  ApplyAt(loopTime, loopIndex, fire && forward);
  if (!fire || killed) return;
  if (onUpdate) onUpdate();
  if (!forward) return;
  // Counts the loops finished by now. One long step from 0.5 to 3.2 with duration 1 and endless
  // loops gives 3, so onStepComplete fires three times.
  int stepsDone = 0;
  if (time >= total)
    stepsDone = lastLoop + 1;
  else if (duration > 0)
    stepsDone = static_cast<int>(std::min<double>(std::floor(time / duration), lastLoop + 1.0));
  while (stepsFired_ < stepsDone && !killed) {
    // Counted before the call, so a callback that moves this tween again does not get the same
    // step twice.
    ++stepsFired_;
    if (onStepComplete) onStepComplete();
  }
  if (!completed && time >= total && !killed) {
    completed = true;
    if (onComplete) onComplete();
  }
}

// Resets the clock and the record of fired callbacks, so the tween can replay in the next loop of
// a sequence. The delay already waited and `killed` stay as they are.
void TweenCore::Rewind() {
  elapsed = 0;
  startFired_ = false;
  stepsFired_ = 0;
  completed = false;
}

void TweenCore::Complete() {
  if (killed) return;
  if (!TargetAlive()) {
    killed = true;
    return;
  }
  // With duration 2 and 5 elapsed, the count becomes 3 and the tween ends at 6.
  if (loops < 0) {
    // An endless tween ends at the end of the loop it is in.
    loops = duration > 0 ? static_cast<int>(std::floor(elapsed / duration)) + 1 : 1;
  }
  delayElapsed = delay;
  GoTo(TotalDuration(), true);
  Kill();
}

// The flag is set before onKill, so a Kill from inside that callback returns at once. onKill is
// skipped when the target is gone.
void TweenCore::Kill() {
  if (killed) return;
  killed = true;
  if (onKill && TargetAlive()) onKill();
}

/// A timeline of tweens and callbacks.
class SequenceCore : public TweenCore {
 public:
  // `start` is the time on the sequence's clock before the tween's own delay, which Add and Place
  // add themselves.
  struct Item {
    double start = 0;
    std::shared_ptr<TweenCore> tween;  ///< Null for a callback.
    std::function<void()> callback;
  };
  std::vector<Item> items;
  double lastAppendStart = 0;

  // Takes over the tween and lengthens the sequence when needed: start 3, delay 1 and duration 2
  // end at 6.
  void Add(double start, std::shared_ptr<TweenCore> tween, std::function<void()> callback) {
    Item item{start, std::move(tween), std::move(callback)};
    double end = start;
    if (item.tween) {
      item.tween->inSequence = true;
      // An infinite length would leave the sequence without an end and nothing could be appended
      // after it.
      if (item.tween->loops < 0) {
        Log::Warning("Tween: an endless tween in a sequence runs once");
        item.tween->loops = 1;
      }
      end = start + item.tween->delay + item.tween->TotalDuration();
    }
    // Keeps the items sorted by start; those with equal starts stay in the order they were added.
    auto at = std::upper_bound(items.begin(), items.end(), start,
                               [](double s, const Item& i) { return s < i.start; });
    items.insert(at, std::move(item));
    duration = static_cast<float>(std::max<double>(duration, end));
  }

  // A child's target counts as the sequence's own, so killing by that target ends the whole
  // sequence, not just the child.
  bool HasTarget(const Object* object) const override {
    if (TweenCore::HasTarget(object)) return true;
    for (auto& i : items)
      if (i.tween && i.tween->HasTarget(object)) return true;
    return false;
  }

  void Rewind() override {
    TweenCore::Rewind();
    // -1 lies before every start, so an item at time 0 still counts as not yet passed.
    lastLoop_ = -1;
    lastTime_ = -1;
    for (auto& i : items)
      if (i.tween) i.tween->Rewind();
  }

 protected:
  // Splits a step that crosses into another loop. With duration 2, going from 1.5 to 2.5 first
  // plays the old loop to 2, raises its step callback, rewinds the children and then plays the new
  // loop to 0.5. Backward yoyo loops move values but fire no item callbacks.
  void ApplyAt(double loopTime, int loopIndex, bool fire) override {
    const bool backwards = loopType == LoopType::Yoyo && (loopIndex % 2) == 1;
    if (loopIndex != lastLoop_) {
      if (lastLoop_ >= 0) {
        // Finish the loop that was running, then start the new one afresh.
        const bool wasBackwards = loopType == LoopType::Yoyo && (lastLoop_ % 2) == 1;
        Timeline(wasBackwards ? 0.0 : duration, fire && !wasBackwards);
        if (fire && !killed && stepsFired_ <= lastLoop_) {
          // GoTo compares against this count afterwards, so the step raised here is not raised a
          // second time.
          stepsFired_ = lastLoop_ + 1;  // the loop's end comes before the next loop's events
          if (onStepComplete) onStepComplete();
        }
        if (killed) return;
        for (auto& i : items)
          if (i.tween) i.tween->Rewind();
      }
      lastLoop_ = loopIndex;
      // A backward loop comes from beyond the end, so its first placement does not count as
      // forward.
      lastTime_ = backwards ? kInfinite : -1;
    }
    const double t = backwards ? duration - loopTime : loopTime;
    Timeline(t, fire && !backwards);
  }

 private:
  // Moves the timeline to `t`. Going forwards with callbacks, the way is cut at every start and
  // end of an item inside it, so callbacks fire in time order even in one long step.
  void Timeline(double t, bool fire) {
    // Going from 0 to 3 past a callback at 1 and a tween ending at 2 makes stops at 1, 2 and then
    // 3.
    if (fire && t > lastTime_) {
      std::vector<double> cuts;
      for (auto& i : items) {
        double a = i.start + (i.tween ? i.tween->delay : 0.0);
        double b = i.tween ? a + i.tween->TotalDuration() : a;
        for (double c : {a, b})
          if (c > lastTime_ && c < t) cuts.push_back(c);
      }
      std::sort(cuts.begin(), cuts.end());
      // One Place handles every item due at a time, so shared times need a single stop.
      cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
      for (double c : cuts) {
        if (killed) return;
        Place(c, true);
      }
    }
    if (!killed) Place(t, fire);
  }

  // Visits the items in start order, stopping if a callback kills the sequence.
  void Place(double t, bool fire) {
    const bool forward = t >= lastTime_;
    for (size_t n = 0; n < items.size() && !killed; ++n) {
      Item& i = items[n];
      if (!i.tween) {
        // The span excludes the previous time and includes the new one, so consecutive stops do
        // not fire the same callback twice.
        if (fire && forward && i.start > lastTime_ && i.start <= t && i.callback) i.callback();
        continue;
      }
      TweenCore& tw = *i.tween;
      if (tw.killed) continue;
      if (!tw.TargetAlive()) {
        tw.killed = true;  // its target is gone: the rest of the timeline goes on without it
        continue;
      }
      const double local = t - i.start - tw.delay;
      if (local < 0) {
        // Not reached yet: untouched before its first run, else held at its start.
        if (tw.started) tw.GoTo(0, false);
        continue;
      }
      // GoTo clamps a time past the child's end. It completes the child without killing it, which
      // lets Rewind replay it in a later loop.
      tw.GoTo(local, fire && forward);
    }
    // Updated last, since every item above compares with the previous time.
    lastTime_ = t;
  }

  int lastLoop_ = -1;
  double lastTime_ = -1;
};

}  // namespace detail

// ---- Tween handle ----

bool Tween::active() const { return core_ && !core_->killed; }
bool Tween::paused() const { return core_ && core_->paused; }
bool Tween::completed() const { return core_ && core_->completed; }
float Tween::elapsed() const { return core_ ? static_cast<float>(core_->elapsed) : 0.0f; }

Tween& Tween::SetEase(Ease ease) {
  if (core_) core_->ease = ease;
  return *this;
}
Tween& Tween::SetDelay(float seconds) {
  if (core_) core_->delay = std::max(0.0f, seconds);
  return *this;
}
// Any negative count means endless and is stored as -1; 0 becomes 1.
Tween& Tween::SetLoops(int count, LoopType type) {
  if (core_) {
    core_->loops = count < 0 ? -1 : std::max(count, 1);
    core_->loopType = type;
  }
  return *this;
}
Tween& Tween::SetUnscaled(bool unscaled) {
  if (core_) core_->unscaled = unscaled;
  return *this;
}
// Null removes the tie, and the tween then runs without any lifetime check.
Tween& Tween::SetTarget(const Object* target) {
  if (!core_) return *this;
  core_->hasTarget = target != nullptr;
  if (target) {
    core_->targetIndex = target->handleIndex();
    core_->targetGeneration = target->alive() ? target->handleGeneration() : 0;
  }
  return *this;
}
Tween& Tween::OnStart(std::function<void()> fn) {
  if (core_) core_->onStart = std::move(fn);
  return *this;
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
  if (core_) core_->onUpdate = std::move(fn);
  return *this;
}
Tween& Tween::OnStepComplete(std::function<void()> fn) {
  if (core_) core_->onStepComplete = std::move(fn);
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
  if (core_) core_->onComplete = std::move(fn);
  return *this;
}
Tween& Tween::OnKill(std::function<void()> fn) {
  if (core_) core_->onKill = std::move(fn);
  return *this;
}

void Tween::Pause() {
  if (core_) core_->paused = true;
}
void Tween::Play() {
  if (core_) core_->paused = false;
}
// Ignored inside a sequence, whose clock alone decides where a child stands.
void Tween::Complete() {
  if (core_ && !core_->inSequence) core_->Complete();
}
void Tween::Kill(bool complete) {
  if (!core_) return;
  if (complete && !core_->inSequence)
    core_->Complete();
  else
    core_->Kill();
}

// ---- Sequence ----

namespace {
// The cast is unchecked: the handle's core must be a SequenceCore, as NewSequence makes it. Null
// stays null.
detail::SequenceCore* SeqOf(const Tween& t) { return static_cast<detail::SequenceCore*>(t.core()); }

// An empty or killed tween and the sequence itself are refused silently; one already started or
// owned by a sequence is refused with a warning.
bool Adopt(const Tween& child, const detail::TweenCore* seq) {
  detail::TweenCore* c = child.core();
  if (!c || c == seq || c->killed) return false;
  if (c->inSequence || c->started) {
    Log::Warning("Tween: a tween already running or in a sequence cannot join another sequence");
    return false;
  }
  return true;
}
}  // namespace

// The manager stops stepping a tween once it is in a sequence; the sequence steps it.
Sequence& Sequence::Append(Tween tween) {
  auto* s = SeqOf(*this);
  if (!s || !Adopt(tween, s)) return *this;
  // Noted before Add raises the duration, because Join starts there. Appending 2 seconds and
  // joining 3 starts both at 0, and the next Append starts at 3.
  s->lastAppendStart = s->duration;
  s->Add(s->duration, tween.coreShared(), {});
  return *this;
}
Sequence& Sequence::Join(Tween tween) {
  auto* s = SeqOf(*this);
  if (!s || !Adopt(tween, s)) return *this;
  s->Add(s->lastAppendStart, tween.coreShared(), {});
  return *this;
}
// Does not move the append position, so a later Join still goes with the last Append.
Sequence& Sequence::Insert(float time, Tween tween) {
  auto* s = SeqOf(*this);
  if (!s || !Adopt(tween, s)) return *this;
  s->Add(std::max(0.0f, time), tween.coreShared(), {});
  return *this;
}
// A gap is just added length without an item. A Join after it starts together with the gap.
Sequence& Sequence::AppendInterval(float seconds) {
  if (auto* s = SeqOf(*this)) {
    s->lastAppendStart = s->duration;
    s->duration += std::max(0.0f, seconds);
  }
  return *this;
}
Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  if (auto* s = SeqOf(*this)) s->Add(s->duration, nullptr, std::move(fn));
  return *this;
}
Sequence& Sequence::InsertCallback(float time, std::function<void()> fn) {
  if (auto* s = SeqOf(*this)) s->Add(std::max(0.0f, time), nullptr, std::move(fn));
  return *this;
}
float Sequence::duration() const {
  auto* s = SeqOf(*this);
  return s ? s->duration : 0.0f;
}

// ---- Manager ----

TweenManager::TweenManager(Engine& engine) : engine_(engine) {}
TweenManager::~TweenManager() = default;

// Created on first use and handed to the engine, which owns it.
TweenManager& TweenManager::Of(Engine& engine) {
  if (TweenManager* m = engine.GetModule<TweenManager>()) return *m;
  return *engine.AddModule(std::make_unique<TweenManager>(engine));
}

TweenManager* TweenManager::Get() {
  Engine* e = Engine::Current();
  return e ? &Of(*e) : nullptr;
}

// New tweens go to the pending list, so `active_` does not grow while PostLateUpdate walks it.
Tween TweenManager::Add(std::shared_ptr<detail::TweenCore> tween) {
  tween->createdFrame = engine_.time().frameCount;
  pending_.push_back(tween);
  return Tween(std::move(tween));
}

void TweenManager::PostLateUpdate() {
  const TimeState& time = engine_.time();
  for (auto& t : pending_)
    if (!t->killed && !t->inSequence) active_.push_back(std::move(t));
  pending_.clear();
  // Index loop: callbacks may add tweens (to pending_, stepped from the next frame on) or kill
  // any tween.
  const size_t n = active_.size();
  for (size_t i = 0; i < n; ++i) {
    detail::TweenCore& t = *active_[i];
    // A tween made this frame waits for the next one, so it is not charged with frame time from
    // before it existed.
    if (t.inSequence || t.killed || t.createdFrame == time.frameCount) continue;
    t.Advance(t.unscaled ? time.unscaledDeltaTime : time.deltaTime);
  }
  // Removal waits until the loop is over, so the indices stay valid while callbacks kill tweens.
  std::erase_if(active_, [](const auto& t) { return t->killed || t->inSequence; });
}

// Returns how many tweens were ended, a sequence counting as one.
int TweenManager::Kill(const Object* target, bool complete) {
  if (!target) return 0;
  int n = 0;
  // Copies: completing may run callbacks that add or kill tweens.
  auto lists = active_;
  lists.insert(lists.end(), pending_.begin(), pending_.end());
  for (auto& t : lists) {
    // Checked at each turn, because a callback of an earlier tween may have killed this one.
    if (t->killed || t->inSequence || !t->HasTarget(target)) continue;
    if (complete)
      t->Complete();
    else
      t->Kill();
    ++n;
  }
  return n;
}

// Sets the flags directly, so no onKill callback runs.
void TweenManager::KillAll() {
  for (auto& t : active_) t->killed = true;
  for (auto& t : pending_) t->killed = true;
  pending_.clear();  // active_ is pruned after the step (this may run inside one)
}

int TweenManager::activeCount() const {
  int n = 0;
  for (auto& t : active_) n += !t->killed && !t->inSequence;
  for (auto& t : pending_) n += !t->killed && !t->inSequence;
  return n;
}

// ---- Tweens ----

Tween Tweens::Start(std::shared_ptr<detail::TweenCore> core, const Object* target,
                    float duration) {
  // Without a current engine the caller gets an empty handle, on which further calls do nothing.
  TweenManager* m = TweenManager::Get();
  if (!m) return Tween();
  core->duration = std::max(0.0f, duration);
  Tween t = m->Add(std::move(core));
  if (target) t.SetTarget(target);
  return t;
}

Tween Tweens::Value(const Object* target, float from, float to, float duration,
                    std::function<void(float)> onValue) {
  return FromTo<float>(target, [fn = std::move(onValue)](const float& v) { if (fn) fn(v); }, from,
                       to, duration);
}

// The lambdas hold a plain pointer. Passing it as the target too is what stops the tween once the
// transform is gone.
Tween Tweens::Move(Transform& t, const glm::vec3& to, float duration) {
  Transform* p = &t;
  return To<glm::vec3>(p, [p] { return p->position(); },
                       [p](const glm::vec3& v) { p->SetPosition(v); }, to, duration);
}
Tween Tweens::MoveLocal(Transform& t, const glm::vec3& to, float duration) {
  Transform* p = &t;
  return To<glm::vec3>(p, [p] { return p->localPosition(); },
                       [p](const glm::vec3& v) { p->SetLocalPosition(v); }, to, duration);
}
Tween Tweens::Rotate(Transform& t, const glm::quat& to, float duration) {
  Transform* p = &t;
  return To<glm::quat>(p, [p] { return p->rotation(); },
                       [p](const glm::quat& q) { p->SetRotation(q); }, to, duration);
}
Tween Tweens::RotateLocal(Transform& t, const glm::quat& to, float duration) {
  Transform* p = &t;
  return To<glm::quat>(p, [p] { return p->localRotation(); },
                       [p](const glm::quat& q) { p->SetLocalRotation(q); }, to, duration);
}
Tween Tweens::Scale(Transform& t, const glm::vec3& to, float duration) {
  Transform* p = &t;
  return To<glm::vec3>(p, [p] { return p->localScale(); },
                       [p](const glm::vec3& v) { p->SetLocalScale(v); }, to, duration);
}
Tween Tweens::ScaleFromTo(Transform& t, const glm::vec3& from, const glm::vec3& to,
                          float duration) {
  Transform* p = &t;
  return FromTo<glm::vec3>(p, [p](const glm::vec3& v) { p->SetLocalScale(v); }, from, to,
                           duration);
}

// A sine with `vibrato` full swings, fading to 0 at the end; `elasticity` scales the negative
// half. With vibrato 1 and elasticity 0.5, progress 0.25 gives 0.75 and progress 0.75 gives
// -0.125.
float Tweens::PunchOffset(float progress, int vibrato, float elasticity) {
  const float u = std::clamp(progress, 0.0f, 1.0f);
  const float swing = std::sin(2 * glm::pi<float>() * static_cast<float>(std::max(1, vibrato)) * u);
  const float damping = 1 - u;
  return damping * (swing < 0 ? swing * std::clamp(elasticity, 0.0f, 1.0f) : swing);
}

Tween Tweens::PunchScale(Transform& t, const glm::vec3& punch, float duration, int vibrato,
                         float elasticity) {
  Transform* p = &t;
  // Shared by the setter and the start callback, so the pose captured at the start is the one the
  // setter adds to.
  auto base = std::make_shared<glm::vec3>(t.localScale());
  Tween tween = Value(p, 0, 1, duration, [p, base, punch, vibrato, elasticity](float u) {
    p->SetLocalScale(*base + punch * PunchOffset(u, vibrato, elasticity));
  });
  // The start pose is the one when the punch begins (after a delay), not when it was made.
  tween.OnStart([p, base] { *base = p->localScale(); });
  return tween;
}

Sequence Tweens::NewSequence() {
  TweenManager* m = TweenManager::Get();
  if (!m) return Sequence();
  return Sequence(m->Add(std::make_shared<detail::SequenceCore>()).coreShared());
}

// A zero-length tween whose whole time is its delay, so `fn` runs as its completion. It is dropped
// without a call if the target dies first.
Tween Tweens::DelayedCall(const Object* target, float seconds, std::function<void()> fn) {
  Tween t = FromTo<float>(target, [](const float&) {}, 0, 0, 0);
  t.SetDelay(seconds).OnComplete(std::move(fn));
  return t;
}

int Tweens::Kill(const Object* target, bool complete) {
  TweenManager* m = TweenManager::Get();
  return m ? m->Kill(target, complete) : 0;
}

}  // namespace eng

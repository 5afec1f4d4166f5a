#pragma once
// Tweens: values animated over time by an easing function, run by the engine module
// TweenManager in PostLateUpdate (after LateUpdate, before rendering).
//
// A tween animates through a setter (and, for `To`, reads its start value through a getter when
// it starts, after its delay). Each tween runs on scaled time (holds while the time scale is 0)
// or, with SetUnscaled(), on unscaled time. Delays, loops (restart or yoyo), callbacks and
// sequences of tweens, intervals and callbacks are supported.
//
// Lifetime: a tween may name a target object (the transform helpers name the transform). It is
// killed without any further call the moment that object is destroyed, so a setter that holds a
// pointer into the target is never called on a freed object. A tween created during a frame
// takes its first step in the next frame's PostLateUpdate.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/content/color.h"
#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {

class Transform;

/// Easing curves (the tweeny library's); Linear is the default.
enum class Ease {
  Linear,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InSine, OutSine, InOutSine,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};

/// The eased progress at `t` in [0, 1] (back and elastic curves leave [0, 1] on the way).
float EaseValue(Ease ease, float t);

enum class LoopType {
  Restart,  ///< Each loop runs from the start again.
  Yoyo,     ///< Every second loop runs backwards.
};

namespace detail {

/// One tween or sequence. Times are seconds on the tween's clock.
class TweenCore {
 public:
  virtual ~TweenCore() = default;

  // Settings.
  float duration = 0;
  float delay = 0;
  int loops = 1;  ///< -1 loops for ever.
  LoopType loopType = LoopType::Restart;
  Ease ease = Ease::Linear;
  bool unscaled = false;
  bool paused = false;
  bool hasTarget = false;
  uint32_t targetIndex = 0, targetGeneration = 0;
  std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

  // State.
  bool killed = false;
  bool started = false;
  bool completed = false;
  bool inSequence = false;
  int64_t createdFrame = 0;  ///< Frame count when made; the first step comes in a later frame.
  double delayElapsed = 0;
  double elapsed = 0;  ///< Time after the delay, over all loops.

  /// The target still exists (or none was named).
  bool TargetAlive() const;
  /// True when `object` is this tween's target (or, for a game object, owns it).
  virtual bool HasTarget(const Object* object) const;
  /// Delay plus every loop; infinite with loops -1.
  double TotalDuration() const;
  /// Steps the clock (delay first) and applies the value; fires the callbacks passed on the way.
  void Advance(double dt);
  /// Puts the tween at `time` after its delay (clamped to its span), firing the callbacks
  /// crossed going forwards.
  void GoTo(double time, bool fireCallbacks);
  /// Forgets the callbacks fired, for another run of an enclosing sequence (start values stay).
  virtual void Rewind();
  /// Jumps to the end (the last loop's end state) and fires onComplete.
  void Complete();
  void Kill();

 protected:
  /// The first time the tween passes its delay: read start values.
  virtual void Begin() {}
  /// Applies the state at `loopTime` in [0, duration] of loop `loopIndex`.
  virtual void ApplyAt(double loopTime, int loopIndex, bool fireCallbacks) = 0;
  /// Eased progress at `loopTime` of loop `loopIndex` (odd loops of a yoyo run backwards).
  float Progress(double loopTime, int loopIndex) const;
  int stepsFired_ = 0;
  bool startFired_ = false;
};

template <class T>
inline T Interpolate(const T& a, const T& b, float t) {
  return a + (b - a) * t;
}
template <>
inline glm::quat Interpolate(const glm::quat& a, const glm::quat& b, float t) {
  return glm::slerp(a, b, t);
}
template <>
inline Color Interpolate(const Color& a, const Color& b, float t) {
  return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
               a.a + (b.a - a.a) * t);
}

template <class T>
class ValueTween : public TweenCore {
 public:
  std::function<T()> getter;  ///< Reads the start value at Begin; none keeps `from`.
  std::function<void(const T&)> setter;
  T from{}, to{};

 protected:
  void Begin() override {
    if (getter) from = getter();
  }
  void ApplyAt(double loopTime, int loopIndex, bool) override {
    if (setter) setter(Interpolate(from, to, Progress(loopTime, loopIndex)));
  }
};

}  // namespace detail

/// Handle to a tween or sequence. Copies name the same tween; every call on a handle whose tween
/// has finished or been killed does nothing. Setters return the handle, so calls chain.
class Tween {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<detail::TweenCore> core) : core_(std::move(core)) {}

  /// Still running (or waiting for its delay or its first step).
  bool active() const;
  bool paused() const;
  bool completed() const;
  /// Seconds run after the delay.
  float elapsed() const;

  Tween& SetEase(Ease ease);
  Tween& SetDelay(float seconds);
  /// `count` runs in all (-1 for ever); a yoyo runs every second one backwards.
  Tween& SetLoops(int count, LoopType type = LoopType::Restart);
  /// Runs on unscaled time: it goes on while the time scale is 0.
  Tween& SetUnscaled(bool unscaled = true);
  /// Ties the tween to `target`: killed silently when the target is destroyed; found by Kill.
  Tween& SetTarget(const Object* target);
  Tween& OnStart(std::function<void()> fn);
  Tween& OnUpdate(std::function<void()> fn);
  /// After each loop.
  Tween& OnStepComplete(std::function<void()> fn);
  Tween& OnComplete(std::function<void()> fn);
  /// When the tween is killed (also after completing), unless its target was destroyed.
  Tween& OnKill(std::function<void()> fn);

  void Pause();
  void Play();
  /// Jumps to the end state, fires onComplete and ends the tween.
  void Complete();
  /// Ends the tween where it is (with `complete`, at its end state first).
  void Kill(bool complete = false);

  detail::TweenCore* core() const { return core_.get(); }
  const std::shared_ptr<detail::TweenCore>& coreShared() const { return core_; }

 private:
  std::shared_ptr<detail::TweenCore> core_;
};

/// Tweens, intervals and callbacks on one timeline. Append places after everything so far; Join
/// starts with the last appended item; Insert at a time. Items are moved into the sequence (they
/// no longer run on their own). Loops and yoyo apply to the whole timeline; callbacks inside it
/// fire when passed going forwards, in timeline order.
class Sequence : public Tween {
 public:
  Sequence() = default;
  explicit Sequence(std::shared_ptr<detail::TweenCore> core) : Tween(std::move(core)) {}

  Sequence& Append(Tween tween);
  Sequence& Join(Tween tween);
  Sequence& Insert(float time, Tween tween);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> fn);
  Sequence& InsertCallback(float time, std::function<void()> fn);
  /// Length of one run of the timeline, in seconds.
  float duration() const;
};

/// The engine module that steps every tween in PostLateUpdate.
class TweenManager : public EngineModule {
 public:
  explicit TweenManager(Engine& engine);
  ~TweenManager() override;

  /// The engine's manager, added as a module on first use.
  static TweenManager& Of(Engine& engine);
  /// The current engine's manager; null without an engine.
  static TweenManager* Get();

  void PostLateUpdate() override;

  Tween Add(std::shared_ptr<detail::TweenCore> tween);
  /// Kills the tweens of `target` (a game object includes its components); with `complete` they
  /// jump to their end first. Returns how many were killed.
  int Kill(const Object* target, bool complete = false);
  void KillAll();
  /// Running tweens (sequences count once).
  int activeCount() const;

 private:
  Engine& engine_;
  std::vector<std::shared_ptr<detail::TweenCore>> active_;
  std::vector<std::shared_ptr<detail::TweenCore>> pending_;
};

/// Making tweens on the current engine's manager. Without an engine the handle is empty.
class Tweens {
 public:
  /// From the getter's value at start to `to`, through `setter`. With a target, the tween dies
  /// with it.
  template <class T>
  static Tween To(const Object* target, std::function<T()> getter,
                  std::function<void(const T&)> setter, T to, float duration) {
    auto core = std::make_shared<detail::ValueTween<T>>();
    core->getter = std::move(getter);
    core->setter = std::move(setter);
    core->to = to;
    return Start(core, target, duration);
  }
  template <class T>
  static Tween FromTo(const Object* target, std::function<void(const T&)> setter, T from, T to,
                      float duration) {
    auto core = std::make_shared<detail::ValueTween<T>>();
    core->setter = std::move(setter);
    core->from = from;
    core->to = to;
    return Start(core, target, duration);
  }
  /// A float from `from` to `to`, handed to `onValue`.
  static Tween Value(const Object* target, float from, float to, float duration,
                     std::function<void(float)> onValue);

  // Transforms (the tween's target is the transform).
  static Tween Move(Transform& t, const glm::vec3& to, float duration);
  static Tween MoveLocal(Transform& t, const glm::vec3& to, float duration);
  static Tween Rotate(Transform& t, const glm::quat& to, float duration);
  static Tween RotateLocal(Transform& t, const glm::quat& to, float duration);
  static Tween Scale(Transform& t, const glm::vec3& to, float duration);
  static Tween ScaleFromTo(Transform& t, const glm::vec3& from, const glm::vec3& to,
                           float duration);

  /// A punch: the local scale swings away from where it was at the start by up to `punch` and
  /// back, a damped oscillation that ends exactly where it began. `vibrato` is the number of
  /// swings (at least 1); `elasticity` 0..1 scales the swings past the start (0: never below it).
  static Tween PunchScale(Transform& t, const glm::vec3& punch, float duration, int vibrato = 10,
                          float elasticity = 1);
  /// The punch's offset at progress 0..1, as a fraction of `punch`: 0 at both ends.
  static float PunchOffset(float progress, int vibrato, float elasticity);

  static Sequence NewSequence();
  /// Calls `fn` after `seconds`.
  static Tween DelayedCall(const Object* target, float seconds, std::function<void()> fn);

  static int Kill(const Object* target, bool complete = false);

 private:
  static Tween Start(std::shared_ptr<detail::TweenCore> core, const Object* target,
                     float duration);
};

}  // namespace eng

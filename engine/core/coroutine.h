#pragma once
// Timed sequences on C++20 coroutines.
//
//   eng::Coroutine Sunrise() {
//     co_await eng::WaitForSeconds(2.5f);   // scaled time: holds while the time scale is 0
//     co_await OtherSequence();             // runs a nested sequence to its end
//   }
//   StartCoroutine(Sunrise());              // runs at once up to the first wait
//
// Sequences are resumed by the engine after Update (frame waits) or after each fixed step
// (WaitForFixedUpdate). A wait never completes in the same frame (or fixed step) it began.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace eng {

class Behaviour;
struct RoutineState;

namespace detail {
/// Blocks for coroutine frames and routine states, kept per thread in lists of freed blocks by
/// size: a routine started every few frames (an animation's one-shot, a sound's sequence)
/// allocates nothing once the lists hold its sizes. Throws std::bad_alloc like operator new.
void* RecycledAlloc(std::size_t size);
/// Gives back a block of RecycledAlloc(size).
void RecycledFree(void* block, std::size_t size) noexcept;
}  // namespace detail

class Coroutine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() noexcept {}
  };

  struct promise_type {
    static void* operator new(std::size_t size) { return detail::RecycledAlloc(size); }
    static void operator delete(void* frame, std::size_t size) noexcept {
      detail::RecycledFree(frame, size);
    }
    RoutineState* root = nullptr;
    std::coroutine_handle<> continuation;
    Coroutine get_return_object() { return Coroutine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };

  Coroutine() = default;
  explicit Coroutine(Handle h) : handle_(h) {}
  Coroutine(Coroutine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Coroutine& operator=(Coroutine&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = o.handle_;
      o.handle_ = {};
    }
    return *this;
  }
  Coroutine(const Coroutine&) = delete;
  Coroutine& operator=(const Coroutine&) = delete;
  ~Coroutine() { Reset(); }

  bool valid() const { return static_cast<bool>(handle_); }
  Handle release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

  // Awaiting a Coroutine runs it as a nested sequence of the awaiting one.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept;
  void await_resume() const noexcept {}

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

/// A started sequence; empty handles are allowed everywhere.
class CoroutineHandle {
 public:
  CoroutineHandle() = default;
  explicit CoroutineHandle(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}
  /// True while the sequence has neither finished nor been stopped.
  bool running() const;
  bool valid() const { return !state_.expired(); }
  std::shared_ptr<RoutineState> lock() const { return state_.lock(); }
  explicit operator bool() const { return running(); }

  // Awaiting a handle waits until that sequence ends.
  bool await_ready() const noexcept { return !running(); }
  void await_suspend(Coroutine::Handle h) const noexcept;
  void await_resume() const noexcept {}

 private:
  std::weak_ptr<RoutineState> state_;
};

enum class WaitKind {
  None,
  NextFrame,
  Seconds,
  SecondsRealtime,
  FixedUpdate,
  Until,
  While,
  Routine,
  EndOfFrame
};

struct RoutineState {
  Coroutine::Handle rootHandle;        ///< Owned; destroyed when the routine ends or stops.
  std::coroutine_handle<> leaf;        ///< The innermost suspended frame, resumed next.
  Behaviour* owner = nullptr;          ///< Cleared when the owner stops its routines.
  WaitKind wait = WaitKind::None;
  double until = 0;                    ///< Seconds waits: the time to resume at.
  int64_t setFrame = 0;                ///< Frame (or fixed step) the wait began in.
  std::function<bool()> predicate;     ///< WaitUntil / WaitWhile.
  std::weak_ptr<RoutineState> other;   ///< Waiting for another routine.
  bool done = false;                   ///< Finished or stopped; the frames are gone.
  bool stopRequested = false;
  bool running = false;                ///< Being resumed right now.
};

struct WaitForSeconds {
  explicit WaitForSeconds(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Coroutine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Coroutine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

/// Resumes in the next frame's sequence phase.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Coroutine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

/// Resumes at the end of the current frame, after LateUpdate and rendering; awaited inside the
/// end-of-frame phase itself, at the end of the next frame. The one wait that completes in the
/// frame it began: a step that must hold for the rest of this frame only (a teleport's pause).
struct WaitForEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Coroutine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

/// Resumes after the next fixed step (and its physics step).
struct WaitForFixedUpdate {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Coroutine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

/// Resumes in the first frame phase in which the predicate is true (checked from the next frame).
struct WaitUntil {
  explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Coroutine::Handle h) noexcept;
  void await_resume() const noexcept {}
};

struct WaitWhile {
  explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Coroutine::Handle h) noexcept;
  void await_resume() const noexcept {}
};

/// Runs every started sequence of one engine.
class CoroutineScheduler {
 public:
  ~CoroutineScheduler();
  CoroutineHandle Start(Behaviour* owner, Coroutine c);
  void Stop(const CoroutineHandle& h);
  /// Stops every routine of `owner` (its routines list is cleared by the caller).
  void StopState(RoutineState& s);
  /// Frame phase: resumes the routines whose frame waits are over.
  void TickFrame();
  /// After a fixed step: resumes the routines waiting for it.
  void TickFixed();
  /// Last phase of a frame: resumes the routines waiting for the end of the frame.
  void TickEndOfFrame();
  size_t activeCount() const;
  void StopAll();

 private:
  enum class Phase { Frame, Fixed, EndOfFrame };
  void Tick(Phase phase);
  void Resume(RoutineState& s);
  void Finish(RoutineState& s);
  std::vector<std::shared_ptr<RoutineState>> routines_;
};

}  // namespace eng

#include "engine/core/coroutine.h"

#include <algorithm>
#include <exception>
#include <new>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace eng {
namespace {

// Waits are given in float seconds and time is summed in double: without a little slack a
// 0.3 s wait would miss the frame at which three 0.1 s steps have passed.
constexpr double kTimeSlack = 1e-6;

// Recycled blocks: sizes rounded up to a grain, one list per rounded size, each list threaded
// through its free blocks (so keeping a block allocates nothing). Sanitizer builds hand every
// block straight back, so a frame used after its end is still caught.
constexpr std::size_t kRecycleGrain = 64;
constexpr std::size_t kRecycleLargest = 4096;  ///< Larger blocks are not kept.
constexpr std::size_t kRecycleSizes = kRecycleLargest / kRecycleGrain;
constexpr int kRecycleKeep = 256;  ///< Free blocks kept per size at most.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kRecycle = false;
#else
constexpr bool kRecycle = true;
#endif

struct FreeBlock {
  FreeBlock* next;
};

struct RecycleLists {
  FreeBlock* head[kRecycleSizes] = {};
  int count[kRecycleSizes] = {};
  ~RecycleLists();
};
/// Set once the thread's lists are gone (a frame freed during the thread's teardown then goes
/// straight back to the heap).
thread_local bool tlRecycleGone = false;
thread_local RecycleLists tlRecycle;

RecycleLists::~RecycleLists() {
  tlRecycleGone = true;
  for (FreeBlock*& h : head) {
    while (h) {
      FreeBlock* next = h->next;
      ::operator delete(h);
      h = next;
    }
  }
}

/// The list of a size, or -1 for sizes not kept.
int RecycleSize(std::size_t size) {
  if (!kRecycle || size == 0 || size > kRecycleLargest || tlRecycleGone) return -1;
  return static_cast<int>((size - 1) / kRecycleGrain);
}

/// Routine states (with their shared count) in recycled blocks.
template <class T>
struct Recycling {
  using value_type = T;
  Recycling() = default;
  template <class U>
  Recycling(const Recycling<U>&) noexcept {}
  T* allocate(std::size_t n) { return static_cast<T*>(detail::RecycledAlloc(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { detail::RecycledFree(p, n * sizeof(T)); }
  friend bool operator==(const Recycling&, const Recycling&) { return true; }
};

void SetWait(Coroutine::Handle h, WaitKind kind) {
  RoutineState* root = h.promise().root;
  if (!root) return;
  root->leaf = h;
  root->wait = kind;
  const TimeState& t = Time::State();
  root->setFrame = kind == WaitKind::FixedUpdate ? t.fixedStepCount : t.frameCount;
}

}  // namespace

void* detail::RecycledAlloc(std::size_t size) {
  const int list = RecycleSize(size);
  if (list < 0) return ::operator new(size);
  if (FreeBlock* b = tlRecycle.head[list]) {
    tlRecycle.head[list] = b->next;
    --tlRecycle.count[list];
    return b;
  }
  return ::operator new(static_cast<std::size_t>(list + 1) * kRecycleGrain);
}

void detail::RecycledFree(void* block, std::size_t size) noexcept {
  if (!block) return;
  const int list = RecycleSize(size);
  if (list < 0 || tlRecycle.count[list] >= kRecycleKeep) {
    ::operator delete(block);
    return;
  }
  tlRecycle.head[list] = new (block) FreeBlock{tlRecycle.head[list]};
  ++tlRecycle.count[list];
}

std::coroutine_handle<> Coroutine::FinalAwaiter::await_suspend(Handle h) noexcept {
  promise_type& p = h.promise();
  RoutineState* root = p.root;
  if (root && !root->stopRequested && p.continuation) {
    root->leaf = p.continuation;
    return p.continuation;
  }
  if (root && !p.continuation) root->wait = WaitKind::None;
  return std::noop_coroutine();
}

void Coroutine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("Exception in a timed sequence: ") + e.what());
  } catch (...) {
    Log::Error("Exception in a timed sequence.");
  }
  if (root) root->stopRequested = true;
}

std::coroutine_handle<> Coroutine::await_suspend(Handle parent) noexcept {
  promise_type& child = handle_.promise();
  child.root = parent.promise().root;
  child.continuation = parent;
  if (child.root) child.root->leaf = handle_;
  return handle_;
}

bool CoroutineHandle::running() const {
  auto s = state_.lock();
  return s && !s->done;
}

void CoroutineHandle::await_suspend(Coroutine::Handle h) const noexcept {
  SetWait(h, WaitKind::Routine);
  if (RoutineState* root = h.promise().root) root->other = state_;
}

void WaitForSeconds::await_suspend(Coroutine::Handle h) const noexcept {
  SetWait(h, WaitKind::Seconds);
  if (RoutineState* root = h.promise().root) root->until = Time::timeAsDouble() + seconds;
}

void WaitForSecondsRealtime::await_suspend(Coroutine::Handle h) const noexcept {
  SetWait(h, WaitKind::SecondsRealtime);
  if (RoutineState* root = h.promise().root)
    root->until = Time::State().realtimeSinceStartup + seconds;
}

void NextFrame::await_suspend(Coroutine::Handle h) const noexcept { SetWait(h, WaitKind::NextFrame); }
void WaitForEndOfFrame::await_suspend(Coroutine::Handle h) const noexcept {
  SetWait(h, WaitKind::EndOfFrame);
}
void WaitForFixedUpdate::await_suspend(Coroutine::Handle h) const noexcept {
  SetWait(h, WaitKind::FixedUpdate);
}
void WaitUntil::await_suspend(Coroutine::Handle h) noexcept {
  SetWait(h, WaitKind::Until);
  if (RoutineState* root = h.promise().root) root->predicate = std::move(predicate);
}
void WaitWhile::await_suspend(Coroutine::Handle h) noexcept {
  SetWait(h, WaitKind::While);
  if (RoutineState* root = h.promise().root) root->predicate = std::move(predicate);
}

CoroutineScheduler::~CoroutineScheduler() { StopAll(); }

CoroutineHandle CoroutineScheduler::Start(Behaviour* owner, Coroutine c) {
  if (!c.valid()) return {};
  auto state = std::allocate_shared<RoutineState>(Recycling<RoutineState>());
  state->rootHandle = c.release();
  state->rootHandle.promise().root = state.get();
  state->leaf = state->rootHandle;
  state->owner = owner;
  routines_.push_back(state);
  Resume(*state);
  return CoroutineHandle(state);
}

void CoroutineScheduler::Resume(RoutineState& s) {
  if (s.done) return;
  s.wait = WaitKind::None;
  s.predicate = nullptr;
  s.running = true;
  std::coroutine_handle<> leaf = s.leaf;
  leaf.resume();
  s.running = false;
  if (s.stopRequested || s.rootHandle.done()) Finish(s);
}

void CoroutineScheduler::Finish(RoutineState& s) {
  if (s.done) return;
  s.done = true;
  s.predicate = nullptr;
  Coroutine::Handle h = s.rootHandle;
  s.rootHandle = {};
  s.leaf = {};
  if (h) h.destroy();  // destroys nested frames held by the root's locals too
}

void CoroutineScheduler::StopState(RoutineState& s) {
  if (s.done) return;
  s.stopRequested = true;
  if (!s.running) Finish(s);
}

void CoroutineScheduler::Stop(const CoroutineHandle& h) {
  if (auto s = h.lock()) StopState(*s);
}

void CoroutineScheduler::StopAll() {
  for (auto& s : routines_) StopState(*s);
  routines_.clear();
}

size_t CoroutineScheduler::activeCount() const {
  return static_cast<size_t>(std::count_if(routines_.begin(), routines_.end(),
                                           [](const auto& s) { return !s->done; }));
}

void CoroutineScheduler::TickFrame() { Tick(Phase::Frame); }
void CoroutineScheduler::TickFixed() { Tick(Phase::Fixed); }
void CoroutineScheduler::TickEndOfFrame() { Tick(Phase::EndOfFrame); }

void CoroutineScheduler::Tick(Phase phase) {
  const bool fixed = phase == Phase::Fixed;
  const TimeState& t = Time::State();
  const size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    // Hold a reference: a resumed routine may start others and grow the vector.
    std::shared_ptr<RoutineState> s = routines_[i];
    if (s->done || s->running) continue;
    bool ready = false;
    if (phase == Phase::EndOfFrame) {
      // Only waits begun before this phase: one awaited again while resuming here is not
      // visited again in this walk, so it ends with the next frame.
      ready = s->wait == WaitKind::EndOfFrame;
    } else if (fixed) {
      ready = s->wait == WaitKind::FixedUpdate && t.fixedStepCount > s->setFrame;
    } else if (s->wait != WaitKind::FixedUpdate && s->wait != WaitKind::EndOfFrame &&
               t.frameCount > s->setFrame) {
      switch (s->wait) {
        case WaitKind::None:
        case WaitKind::NextFrame: ready = true; break;
        case WaitKind::Seconds: ready = t.time + kTimeSlack >= s->until; break;
        case WaitKind::SecondsRealtime: ready = t.realtimeSinceStartup + kTimeSlack >= s->until; break;
        case WaitKind::Until: ready = !s->predicate || s->predicate(); break;
        case WaitKind::While: ready = !s->predicate || !s->predicate(); break;
        case WaitKind::Routine: {
          auto other = s->other.lock();
          ready = !other || other->done;
          break;
        }
        case WaitKind::FixedUpdate:
        case WaitKind::EndOfFrame: break;
      }
    }
    if (ready && !s->done) Resume(*s);
  }
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                 [](const auto& s) { return s->done && !s->running; }),
                  routines_.end());
}

}  // namespace eng

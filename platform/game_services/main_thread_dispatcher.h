#pragma once
// Work handed over from other threads, run on the main thread each frame in the order it came.
// Nothing in this build enqueues work (every platform answer already arrives on the main thread).
#include <deque>
#include <functional>
#include <mutex>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace vostamar {

class MainThreadDispatcher : public eng::Behaviour {
 public:
  static eng::Ref<MainThreadDispatcher> Instance;

  /// Safe from any thread.
  void Enqueue(std::function<void()> action);

  const char* typeName() const override { return "MainThreadDispatcher"; }
  void Awake() override;
  /// Runs the queued actions in order. Each runs outside the lock, so an action may enqueue
  /// more (they run in the same frame).
  void Update() override;

 private:
  std::mutex lock_;
  std::deque<std::function<void()>> _queue;
};

}  // namespace vostamar

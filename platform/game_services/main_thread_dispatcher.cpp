/*
 * Passes callables between threads through a locked queue that Update empties.
 */
#include "platform/game_services/main_thread_dispatcher.h"

#include <utility>

#include "engine/core/engine.h"
#include "engine/core/scene.h"

namespace vostamar {

eng::Ref<MainThreadDispatcher> MainThreadDispatcher::Instance;

void MainThreadDispatcher::Awake() {
  // A later duplicate destroys its own object, so the first instance and its queue stay in use.
  if (Instance && Instance != this) {
    eng::Destroy(&gameObject());
    return;
  }
  Instance = this;
  if (eng::Engine* e = gameObject().engine()) e->scenes().DontDestroyOnLoad(gameObject());
}

void MainThreadDispatcher::Enqueue(std::function<void()> action) {
  if (!action) return;
  std::lock_guard<std::mutex> guard(lock_);
  _queue.push_back(std::move(action));
}

void MainThreadDispatcher::Update() {
  for (;;) {
    std::function<void()> next;
    {
      std::lock_guard<std::mutex> guard(lock_);
      if (_queue.empty()) return;
      // Taken out under the lock but called after its release: Enqueue takes the same
      // non-recursive mutex.
      next = std::move(_queue.front());
      _queue.pop_front();
    }
    next();
  }
}

}  // namespace vostamar

#include "platform/game_services/main_thread_dispatcher.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/core/engine.h"

namespace vostamar {
namespace {

TEST(MainThreadDispatcher, RunsWorkFromOtherThreadsInOrderAndAnActionMayEnqueueMore) {
  eng::EngineHarness h;
  auto* d = h.scene().CreateGameObject("Dispatcher")->AddComponent<MainThreadDispatcher>();
  EXPECT_EQ(MainThreadDispatcher::Instance, d);
  std::vector<int> ran;
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i) d->Enqueue([&ran, i] { ran.push_back(i); });
  });
  worker.join();
  // An action that enqueues runs outside the queue's lock: no deadlock, and its follow-up runs
  // in the same frame.
  d->Enqueue([&] { d->Enqueue([&] { ran.push_back(9); }); });
  EXPECT_TRUE(ran.empty());  // only the main thread's frame runs them
  h.Step();
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 9}));
  // A second copy removes its own object.
  eng::GameObject* second = h.scene().CreateGameObject("Dispatcher 2");
  second->AddComponent<MainThreadDispatcher>();
  h.Step();
  EXPECT_EQ(MainThreadDispatcher::Instance, d);
  eng::Destroy(&d->gameObject());
  h.Step();
}

}  // namespace
}  // namespace vostamar

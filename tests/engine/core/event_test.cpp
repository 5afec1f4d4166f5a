// Events: scoped connections, owners, and listeners that edit the event while it runs.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/engine.h"

namespace {

TEST(EventTest, ConnectionsDisconnectWhenDestroyed) {
  eng::Event<int> e;
  std::vector<int> got;
  {
    // The connection lives just as long as this inner block, so the Invoke of 2 after it finds no
    // listener.
    eng::Connection c = e.Connect([&](int v) { got.push_back(v); });
    e.Invoke(1);
  }
  e.Invoke(2);
  EXPECT_EQ(got, (std::vector<int>{1}));
}

TEST(EventTest, ListenersEditingTheEventDuringDispatch) {
  eng::Event<> e;
  std::vector<int> order;
  // Declared ahead of the listeners so that the first one can refer to b before b is connected.
  eng::Connection a, b, c;
  a = e.Connect([&] {
    order.push_back(1);
    b.Disconnect();                                         // removed before its turn
    e.AddListener(nullptr, [&] { order.push_back(9); });   // first called next time
  });
  b = e.Connect([&] { order.push_back(2); });
  c = e.Connect([&] { order.push_back(3); });
  e.Invoke();
  EXPECT_EQ(order, (std::vector<int>{1, 3}));
  order.clear();
  // Without this the second Invoke would run the first listener again and add another 9. The
  // listener added with a null owner remains and is called after 3.
  a.Disconnect();
  e.Invoke();
  EXPECT_EQ(order, (std::vector<int>{3, 9}));
}

TEST(EventTest, DestroyedOwnerIsSkipped) {
  eng::EngineHarness h;
  eng::GameObject* go = h.scene().CreateGameObject("listener");
  eng::Event<> e;
  int calls = 0;
  e.AddListener(go, [&] { ++calls; });
  e.Invoke();
  // No frame runs before the next Invoke, so the event must notice the dead owner at once.
  eng::Destroy(go);
  e.Invoke();
  EXPECT_EQ(calls, 1);
}

}  // namespace

// Observable values: change-only notification, subscription handles, re-entrant writes, and
// listeners that change the listener list while being notified.
#include "core/utils/event_variable.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace vostamar {
namespace {

// Values are written to observable variables and listeners log what they hear, which fixes who is
// notified, in what order and with which value. A write that changes something stores the old
// value as previous and then calls the listeners of that moment with the new one. Subscriptions
// end by id, by handle or by disposing the variable, and repeating any of these must do no harm.
// The hardest cases change the list or the value from inside a listener.
TEST(EventVariableTest, EqualWritesNotifyNobodyAndKeepThePreviousValue) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  {
    EventVariable<bool> flag(false);
    int calls = 0;
    flag.AddListener([&](const bool&) { ++calls; });
    flag = false;
    EXPECT_EQ(calls, 0);
    flag = true;
    flag = true;
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(flag.PreviousValue());
  }
  struct Case {
    float start, repeat;
  };
  // NaN never compares equal to itself, so a plain comparison would report a change on each
  // repeated write. Here a NaN written over a NaN counts as equal.
  for (Case c : {Case{0.5f, 0.5f}, Case{nan, nan}}) {
    EventVariable<float> fill(1.0f);
    // This first write makes 1.0 the previous value. The repeat must not replace it with the start
    // value, even though nobody is notified.
    fill = c.start;
    int calls = 0;
    fill.AddListener([&](const float&) { ++calls; });
    fill = c.repeat;
    EXPECT_EQ(calls, 0) << "repeat of " << c.start;
    EXPECT_EQ(fill.PreviousValue(), 1.0f);
  }
}

TEST(EventVariableTest, ChangesReachListenersInOrderWithTheNewValue) {
  std::vector<std::string> seen;
  EventVariable<float> v(1.0f,
                         [&](const float& x) { seen.push_back("ctor " + std::to_string(x)); });
  EXPECT_TRUE(seen.empty()) << "the constructor's listener is not called at construction";
  v.AddListener([&](const float& x) { seen.push_back("second " + std::to_string(x)); });
  v = 2.0f;
  EXPECT_EQ(seen, (std::vector<std::string>{"ctor 2.000000", "second 2.000000"}));
  EXPECT_EQ(v.PreviousValue(), 1.0f);
  EXPECT_EQ(static_cast<float>(v), 2.0f);
}

TEST(EventVariableTest, InvokeOnSubscriptionCallsOnceAtOnceThenOnChanges) {
  EventVariable<bool> v(true);
  std::vector<bool> seen;
  // The final argument asks for an immediate call with the current value, so the listener need not
  // read the variable separately at the start.
  v.AddListener([&](const bool& x) { seen.push_back(x); }, true);
  EXPECT_EQ(seen, (std::vector<bool>{true}));
  v = false;
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST(EventVariableTest, DisposingTheHandleRemovesExactlyThatListenerOnce) {
  EventVariable<int> v(0);
  DisposableList subs;
  int a = 0, b = 0;
  v.AddListener(&subs, [&](const int&) { ++a; });
  v.AddListener(&subs, [&](const int&) { ++b; });
  ASSERT_EQ(subs.size(), 2u);
  subs[0]->Dispose();
  // The used handle is still in the list, so a second disposal is possible and must not take the
  // other listener away.
  subs[0]->Dispose();
  v = 1;
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(v.listenerCount(), 1);
}

TEST(EventVariableTest, HandlesOutlivingTheVariableOrItsDisposalAreHarmless) {
  DisposableList subs;
  {
    EventVariable<int> v(0);
    v.AddListener(&subs, [](const int&) {});
    v.Dispose();
    // The variable has already dropped this listener, so its handle finds nothing to remove.
    subs[0]->Dispose();
    v = 3;  // still writable after its own disposal
    EXPECT_EQ(v.Value(), 3);
    // This second handle is still undisposed when the variable goes out of scope, so disposing it
    // later must not touch the destroyed variable.
    v.AddListener(&subs, [](const int&) {});
  }
  DisposeAll(subs);
  EXPECT_TRUE(subs.empty());
}

TEST(EventVariableTest, RemoveListenerTakesOneAndIgnoresUnknownIds) {
  EventVariable<int> v(0);
  int calls = 0;
  auto first = v.AddListener([&](const int&) { ++calls; });
  v.AddListener([&](const int&) { ++calls; });
  v.RemoveListener(first);
  // Repeating an id must not remove the listener that is left. With two added and one removed, one
  // call remains.
  v.RemoveListener(first);
  v.RemoveListener(999);
  v = 1;
  EXPECT_EQ(calls, 1);
}

TEST(EventVariableTest, ForceEventCallsEveryListenerWithTheCurrentValue) {
  EventVariable<int> v(7);
  v.ForceEvent();  // nothing to call
  std::vector<int> seen;
  v.AddListener([&](const int& x) { seen.push_back(x); });
  v.ForceEvent();
  EXPECT_EQ(seen, (std::vector<int>{7}));
}

TEST(EventVariableTest, ListenersChangingTheListDuringANotificationSkipAndRepeatNobody) {
  EventVariable<int> v(0);
  std::vector<std::string> calls;
  // Declared ahead of the first listener, which captures it by reference and reads the id assigned
  // further down.
  IEventVariable<int>::ListenerId second = 0;
  v.AddListener([&](const int&) {
    calls.push_back("first");
    v.RemoveListener(second);  // removes the next one: it still hears this change
    v.AddListener([&](const int&) { calls.push_back("added"); });
  });
  second = v.AddListener([&](const int&) { calls.push_back("second"); });
  v.AddListener([&](const int&) { calls.push_back("third"); });
  // The round runs over the listeners present when it began. The removed one is still called and
  // the one added midway is not, so the list can change without anyone being skipped.
  v = 1;
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "third"}));
  calls.clear();
  // Now the removal has taken effect and the listener added in the first round is heard. The first
  // listener adds another one again, which has to wait for the next change.
  v = 2;
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "third", "added"}));
}

TEST(EventVariableTest, AListenerThatRemovesItselfIsCalledOnce) {
  EventVariable<int> v(0);
  int calls = 0;
  // The id exists only after AddListener returns, so the lambda captures this variable by
  // reference. A copy would hold 0 and remove nothing.
  IEventVariable<int>::ListenerId self = 0;
  self = v.AddListener([&](const int&) {
    ++calls;
    v.RemoveListener(self);
  });
  v = 1;
  v = 2;
  EXPECT_EQ(calls, 1);
}

TEST(EventVariableTest, AWriteInsideANotificationReentersAtOnce) {
  EventVariable<int> v(0);
  std::vector<std::string> calls;
  v.AddListener([&](const int& x) {
    calls.push_back("clamp " + std::to_string(x));
    // Writing 10 starts a full nested round before the outer one goes on. The condition is false
    // for 10, which ends the recursion.
    if (x > 10) v = 10;
  });
  v.AddListener([&](const int& x) { calls.push_back("view " + std::to_string(x)); });
  v = 15;
  EXPECT_EQ(v.Value(), 10);
  // The nested write replaced 15 with 10, so the previous value is the rejected 15 and not the
  // original 0. The view also hears 15 last, so a listener that needs the final state should read
  // the variable.
  EXPECT_EQ(v.PreviousValue(), 15);
  // The nested write notifies everybody first; the outer notification then finishes with its own
  // value.
  EXPECT_EQ(calls, (std::vector<std::string>{"clamp 15", "clamp 10", "view 10", "view 15"}));
}

TEST(EventVariableTest, DisposeDropsListenersButKeepsTheValue) {
  EventVariable<int> v(1);
  int before = 0, after = 0;
  v.AddListener([&](const int&) { ++before; });
  v.Dispose();
  // Disposal clears the current listeners but does not close the variable, so a later listener
  // works as usual.
  v.AddListener([&](const int&) { ++after; });
  v = 2;
  EXPECT_EQ(before, 0);
  EXPECT_EQ(after, 1);
  EXPECT_EQ(v.Value(), 2);
}

TEST(ObservableDisposableTest, RunsItsActionOnce) {
  int runs = 0;
  ObservableDisposable d([&] { ++runs; });
  d.Dispose();
  d.Dispose();
  EXPECT_EQ(runs, 1);
  // Built without an action, so disposing it must cope with having nothing to call.
  ObservableDisposable empty;
  empty.Dispose();
}

}  // namespace
}  // namespace vostamar

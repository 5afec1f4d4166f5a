#pragma once
// Observable values: a value that tells its listeners when it changes.
//
// Listeners are identified by the id AddListener returns (a std::function cannot be compared).
// A notification walks a copy of the listener list: a listener that adds or removes listeners
// (itself included) changes the next notification, never the one running, so no listener is
// skipped or called twice. A listener that writes the variable re-enters the change rule at once,
// inside the running notification. Listener exceptions are not caught: they end the write there.
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/utils/observable_disposable.h"

namespace vostamar {

template <class T>
class IEventVariable {
 public:
  using Listener = std::function<void(const T&)>;
  using ListenerId = uint64_t;

  virtual ~IEventVariable() = default;
  virtual const T& Value() const = 0;
  virtual const T& PreviousValue() const = 0;
  /// Appends a listener; with `invoke` it is called at once with the current value.
  virtual ListenerId AddListener(Listener action, bool invoke = false) = 0;
  /// As above; when `subs` is given, a handle that removes exactly this listener goes into it.
  virtual ListenerId AddListener(DisposableList* subs, Listener action, bool invoke = false) = 0;
  virtual void RemoveListener(ListenerId id) = 0;
};

namespace detail {
/// The change test: the type's own equality, except that NaN equals NaN (writing NaN over NaN
/// must not notify, as it would not for any other repeated value).
template <class T>
bool EventValueEquals(const T& a, const T& b) {
  if constexpr (std::is_floating_point_v<T>) {
    return a == b || (std::isnan(a) && std::isnan(b));
  } else {
    return a == b;
  }
}
}  // namespace detail

template <class T>
class EventVariable final : public IEventVariable<T> {
 public:
  using typename IEventVariable<T>::Listener;
  using typename IEventVariable<T>::ListenerId;

  explicit EventVariable(T defaultValue = T{}, Listener onValueChanged = nullptr)
      : _value(defaultValue), previousValue_(std::move(defaultValue)) {
    if (onValueChanged) Append(std::move(onValueChanged));
  }
  EventVariable(const EventVariable&) = delete;
  EventVariable& operator=(const EventVariable&) = delete;
  ~EventVariable() override { Dispose(); }

  const T& Value() const override { return _value; }
  const T& PreviousValue() const override { return previousValue_; }
  operator const T&() const { return _value; }

  /// Equal values notify nobody and keep PreviousValue; otherwise PreviousValue takes the old
  /// value and every listener is called with the new one, in the order added.
  void SetValue(T value) {
    if (detail::EventValueEquals(value, _value)) return;
    previousValue_ = std::move(_value);
    _value = std::move(value);
    Notify(T(_value));
  }
  EventVariable& operator=(T value) {
    SetValue(std::move(value));
    return *this;
  }

  ListenerId AddListener(Listener action, bool invoke = false) override {
    ListenerId id = Append(action);
    if (invoke && action) action(_value);
    return id;
  }

  ListenerId AddListener(DisposableList* subs, Listener action, bool invoke = false) override {
    ListenerId id = AddListener(std::move(action), invoke);
    if (subs) {
      std::weak_ptr<State> weak = state_;
      subs->push_back(std::make_shared<ObservableDisposable>([weak, id] {
        // The variable may be gone or disposed by now; then there is nothing to remove.
        if (auto s = weak.lock()) RemoveFrom(*s, id);
      }));
    }
    return id;
  }

  void RemoveListener(ListenerId id) override { RemoveFrom(*state_, id); }

  /// Calls every listener with the current value, changed or not.
  void ForceEvent() { Notify(T(_value)); }

  /// Drops every listener; the value stays readable and writable.
  void Dispose() {
    if (state_) state_->listeners.clear();
  }

  int listenerCount() const { return static_cast<int>(state_->listeners.size()); }

 private:
  struct Entry {
    ListenerId id;
    Listener fn;
  };
  struct State {
    std::vector<std::shared_ptr<Entry>> listeners;
    ListenerId nextId = 1;
  };

  ListenerId Append(Listener fn) {
    ListenerId id = state_->nextId++;
    state_->listeners.push_back(std::make_shared<Entry>(Entry{id, std::move(fn)}));
    return id;
  }
  static void RemoveFrom(State& s, ListenerId id) {
    for (size_t i = s.listeners.size(); i-- > 0;) {
      if (s.listeners[i]->id == id) {
        s.listeners.erase(s.listeners.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
    }
  }
  void Notify(const T value) {
    if (state_->listeners.empty()) return;
    // The copy keeps the entries alive while a listener removes them or disposes the variable.
    auto snapshot = state_->listeners;
    for (auto& e : snapshot)
      if (e->fn) e->fn(value);
  }

  T _value;
  T previousValue_;
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace vostamar

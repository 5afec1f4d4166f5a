#pragma once
// Events that connect objects without code references to each other.
//
// Code listeners are held through a Connection that disconnects when destroyed; a listener may
// name an owner object and is skipped once that owner is destroyed. Authored (persistent)
// listeners are added by the content layer. Dispatch tolerates listeners that connect, disconnect
// or destroy objects while it runs: listeners added during a dispatch are first called by the
// next one, and removed ones are not called again.
#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/object.h"

namespace eng {

namespace detail {
struct ListenerSlotBase {
  bool connected = true;
  virtual ~ListenerSlotBase() = default;
};
void LogListenerException(const char* what);
}  // namespace detail

/// Scoped connection: disconnects its listener when destroyed or Disconnect()ed.
class Connection {
 public:
  Connection() = default;
  explicit Connection(std::weak_ptr<detail::ListenerSlotBase> slot) : slot_(std::move(slot)) {}
  ~Connection() { Disconnect(); }
  Connection(Connection&& o) noexcept : slot_(std::move(o.slot_)) {}
  Connection& operator=(Connection&& o) noexcept {
    if (this != &o) {
      Disconnect();
      slot_ = std::move(o.slot_);
    }
    return *this;
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  void Disconnect() {
    if (auto s = slot_.lock()) s->connected = false;
    slot_.reset();
  }
  /// Lets the listener live as long as the event, with no handle to remove it.
  void Release() { slot_.reset(); }
  bool connected() const {
    auto s = slot_.lock();
    return s && s->connected;
  }

 private:
  std::weak_ptr<detail::ListenerSlotBase> slot_;
};

/// An authored listener (target, method, optional constant argument), built by the content layer.
template <class... Args>
class PersistentCall {
 public:
  virtual ~PersistentCall() = default;
  virtual void Invoke(Args... args) = 0;
  /// Deep copy for instancing; `remap` maps objects inside a copied hierarchy to their copies.
  virtual std::shared_ptr<PersistentCall> Clone(const std::function<Object*(Object*)>& remap) const = 0;
};

template <class... Args>
class Event {
 public:
  using Fn = std::function<void(Args...)>;

  Event() = default;
  /// Copies carry the authored listeners only; code listeners belong to the original.
  Event(const Event& other) : persistent(other.persistent) {}
  Event& operator=(const Event& other) {
    if (this != &other) persistent = other.persistent;
    return *this;
  }

  [[nodiscard]] Connection Connect(Fn fn) { return Connect(nullptr, std::move(fn)); }
  /// The listener is skipped from the moment `owner` is destroyed.
  [[nodiscard]] Connection Connect(const Object* owner, Fn fn) {
    auto slot = std::make_shared<Slot>();
    slot->fn = std::move(fn);
    if (owner) {
      slot->hasOwner = true;
      slot->ownerIndex = owner->handleIndex();
      slot->ownerGeneration = owner->handleGeneration();
    }
    if (depth_ == 0 && slots_.size() >= compactAt_) {
      Compact();
      compactAt_ = std::max<size_t>(16, slots_.size() * 2);
    }
    slots_.push_back(slot);
    return Connection(slot);
  }
  /// Adds a listener that lives as long as the event (or its owner).
  void AddListener(const Object* owner, Fn fn) { Connect(owner, std::move(fn)).Release(); }

  void Invoke(Args... args) {
    ++depth_;
    const size_t n = slots_.size();
    for (size_t i = 0; i < n; ++i) {
      Slot* s = slots_[i].get();
      if (!s->connected) continue;
      if (s->hasOwner && !ObjectTable::Resolve(s->ownerIndex, s->ownerGeneration)) {
        s->connected = false;
        continue;
      }
      try {
        s->fn(args...);
      } catch (const std::exception& e) {
        detail::LogListenerException(e.what());
      } catch (...) {
        detail::LogListenerException("unknown exception");
      }
    }
    if (!persistent.empty()) {
      auto calls = persistent;  // a call may edit the list
      for (auto& c : calls) {
        try {
          c->Invoke(args...);
        } catch (const std::exception& e) {
          detail::LogListenerException(e.what());
        } catch (...) {
          detail::LogListenerException("unknown exception");
        }
      }
    }
    if (--depth_ == 0) Compact();
  }

  /// Removes the code listeners (authored ones stay, as in the editor).
  void RemoveAllListeners() {
    for (auto& s : slots_) s->connected = false;
    if (depth_ == 0) slots_.clear();
  }
  int listenerCount() const {
    int n = 0;
    for (auto& s : slots_) n += s->connected ? 1 : 0;
    return n + static_cast<int>(persistent.size());
  }

  /// Authored listeners, in authored order, called after the code listeners.
  std::vector<std::shared_ptr<PersistentCall<Args...>>> persistent;

 private:
  struct Slot : detail::ListenerSlotBase {
    Fn fn;
    bool hasOwner = false;
    uint32_t ownerIndex = 0;
    uint32_t ownerGeneration = 0;
  };
  void Compact() {
    size_t w = 0;
    for (size_t r = 0; r < slots_.size(); ++r) {
      if (slots_[r]->connected) slots_[w++] = std::move(slots_[r]);
    }
    slots_.resize(w);
  }
  std::vector<std::shared_ptr<Slot>> slots_;
  size_t compactAt_ = 16;
  int depth_ = 0;
};

}  // namespace eng

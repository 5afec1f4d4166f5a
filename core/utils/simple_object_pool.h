#pragma once
// SimpleObjectPool<T>: a small last-in-first-out pool of engine objects owned by whoever makes it
// (each weapon keeps one per kind of spawned object).
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_set>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/object.h"

namespace vostamar {

template <class T>
class SimpleObjectPool {
  static_assert(std::is_base_of_v<eng::Object, T>, "pooled objects are engine objects");

 public:
  static constexpr size_t kInitialCapacity = 50;  ///< Room reserved for held objects.

  using CreateFunc = std::function<T*()>;
  using Action = std::function<void(T*)>;

  /// Throws std::invalid_argument naming "createFunc" when it is missing.
  explicit SimpleObjectPool(CreateFunc createFunc, Action actionOnGet = nullptr,
                            Action actionOnRelease = nullptr)
      : m_CreateFunc(std::move(createFunc)),
        m_ActionOnGet(std::move(actionOnGet)),
        m_ActionOnRelease(std::move(actionOnRelease)) {
    if (!m_CreateFunc)
      throw std::invalid_argument("Value cannot be null. (Parameter 'createFunc')");
    m_List.reserve(kInitialCapacity);
    spareIds_.reserve(kInitialCapacity);
  }
  SimpleObjectPool(const SimpleObjectPool&) = delete;
  SimpleObjectPool& operator=(const SimpleObjectPool&) = delete;

  /// The object released last; a new one when the pool is empty or that object is gone.
  T* Get() {
    T* element = nullptr;
    if (!m_List.empty()) {
      element = m_List.back().get();
      m_List.pop_back();
      if (element) {
        auto node = held_.extract(element->GetInstanceID());
        if (!node.empty()) spareIds_.push_back(std::move(node));
      }
    }
    if (!element) element = m_CreateFunc();
    if (element && m_ActionOnGet) m_ActionOnGet(element);
    return element;
  }

  /// Keeps the object for a later Get. An object already held is not taken a second time: one
  /// object must never be handed to two users.
  void Release(T* element) {
    if (!element) return;
    if (held_.count(element->GetInstanceID())) {
      eng::Log::Warning("SimpleObjectPool: '" + element->name() +
                        "' was released while already in its pool; ignored.");
      return;
    }
    if (m_ActionOnRelease) m_ActionOnRelease(element);
    m_List.emplace_back(element);
    if (spareIds_.empty()) {
      held_.insert(element->GetInstanceID());
    } else {
      auto node = std::move(spareIds_.back());
      spareIds_.pop_back();
      node.value() = element->GetInstanceID();
      held_.insert(std::move(node));
    }
  }

  /// Forgets the object if the pool holds it (called when a pooled object is destroyed).
  void RemoveFromPool(T* pooledObject) {
    if (!pooledObject) return;
    const int64_t id = pooledObject->GetInstanceID();
    if (!held_.erase(id)) return;
    for (auto it = m_List.begin(); it != m_List.end(); ++it) {
      if (it->get() == pooledObject) {
        m_List.erase(it);
        return;
      }
    }
  }

  int CountInactive() const { return static_cast<int>(m_List.size()); }

  /// Alive while the pool is; lets pooled objects tell a gone pool from a live one.
  std::weak_ptr<void> lifeToken() const { return lifeToken_; }

 private:
  std::vector<eng::Ref<T>> m_List;
  CreateFunc m_CreateFunc;
  Action m_ActionOnGet;
  Action m_ActionOnRelease;
  std::unordered_set<int64_t> held_;  ///< Instance ids of the objects in m_List.
  /// Entries Get took out of held_, kept for the next Release: a pool in use allocates none.
  std::vector<std::unordered_set<int64_t>::node_type> spareIds_;
  std::shared_ptr<int> lifeToken_ = std::make_shared<int>(0);
};

}  // namespace vostamar

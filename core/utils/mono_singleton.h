#pragma once
// MonoSingleton<T>: a component of which at most one copy should exist. The instance is found on
// demand by a search of the loaded scenes (under one lock per type) or created on request; a
// later copy destroys its own scene object.
//
//   class CoroutineHelper : public MonoSingleton<CoroutineHelper> { ... };
//
// A subclass that needs Awake, OnDestroy or OnApplicationQuit calls the base version first.
#include <functional>
#include <mutex>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace vostamar {

namespace detail {
/// "vostamar::CoroutineHelper" for the CoroutineHelper type.
std::string FullTypeName(const std::type_info& type);
/// The full name without its namespaces: "CoroutineHelper".
std::string ShortTypeName(const std::type_info& type);
}  // namespace detail

template <class T>
class MonoSingleton : public eng::Behaviour {
 public:
  using InstanceListener = std::function<void(T*)>;
  using ListenerId = uint64_t;

  /// The cached instance, else the result of a scene search (none when nothing is found).
  /// Never creates an object.
  static T* Instance() {
    if (T* cached = _instance.get()) return cached;
    std::lock_guard<std::recursive_mutex> lock(LockObject());
    auto found = eng::FindObjectsOfType<T>();
    if (!found.empty()) {
      _instance = found.front();
      if (found.size() > 1)
        eng::Log::Error(
            "[MonoSingleton] Something went really wrong - there should never be more than 1 " +
            detail::FullTypeName(typeid(T)) + "! Reopening the scene might fix it. ");
    }
    return _instance.get();
  }

  /// Whether an instance is cached; does not search.
  static bool HasInstance() { return static_cast<bool>(_instance); }

  /// Set once any copy of T has finished its creation step; never cleared.
  static bool AwakeDone() { return awakeDone_; }
  static void SetAwakeDone(bool done) { awakeDone_ = done; }

  /// Listeners waiting for the next instance; called once and then forgotten.
  static ListenerId AddOnInstance(InstanceListener fn) {
    ListenerId id = nextListenerId_++;
    onInstance_.emplace_back(id, std::move(fn));
    return id;
  }
  static void RemoveOnInstance(ListenerId id) {
    for (auto it = onInstance_.begin(); it != onInstance_.end(); ++it) {
      if (it->first == id) {
        onInstance_.erase(it);
        return;
      }
    }
  }

  /// The instance, found in the loaded scenes or made as a new object named after T.
  static T* CreateInstance(bool dontDestroyOnLoad) {
    if (T* cached = _instance.get()) return cached;
    std::lock_guard<std::recursive_mutex> lock(LockObject());
    auto found = eng::FindObjectsOfType<T>();
    if (!found.empty()) {
      _instance = found.front();
      eng::Log::Warning("[MonoSingleton]: You trying to create instance of " +
                            detail::FullTypeName(typeid(T)) + ", but it is already existing!",
                        &found.front()->gameObject());
      if (found.size() > 1)
        eng::Log::Error(
            "[MonoSingleton]: Something went really wrong - there should never be more than 1 " +
            detail::FullTypeName(typeid(T)) + "! Reopening the scene might fix it. ");
      return _instance.get();
    }
    eng::GameObject* go = eng::CreateGameObject(detail::ShortTypeName(typeid(T)));
    if (!go) return nullptr;
    T* component = go->AddComponent<T>();
    _instance = component;
    if (dontDestroyOnLoad) {
      if (eng::Engine* e = go->engine()) e->scenes().DontDestroyOnLoad(*go);
    }
    return _instance.get();
  }

  /// Calls `action` with the instance at once when one is cached, else when the next one wakes.
  static void SubscribeOnInstance(InstanceListener action) {
    if (!action) return;
    if (!HasInstance()) {
      AddOnInstance(std::move(action));
      return;
    }
    action(Instance());
  }

  /// Hook for subclasses, run once on the object that becomes the instance.
  virtual void Init() {}

  void Awake() override {
    T* self = static_cast<T*>(this);
    if (!_instance) {
      _instance = self;
    } else if (_instance.get() != self) {
      eng::Destroy(&gameObject());
      awakeDone_ = true;
      return;
    }
    Init();
    if (!onInstance_.empty()) {
      auto waiting = std::move(onInstance_);
      onInstance_.clear();
      for (auto& [id, fn] : waiting)
        if (fn) fn(self);
    }
    awakeDone_ = true;
  }

  void OnDestroy() override {
    if (_instance.get() == static_cast<T*>(this)) _instance.reset();
  }

  void OnApplicationQuit() override { _instance.reset(); }

 private:
  static std::recursive_mutex& LockObject() {
    static std::recursive_mutex lockObject;
    return lockObject;
  }

  static inline eng::Ref<T> _instance;
  static inline bool awakeDone_ = false;
  static inline std::vector<std::pair<ListenerId, InstanceListener>> onInstance_;
  static inline ListenerId nextListenerId_ = 1;
};

}  // namespace vostamar

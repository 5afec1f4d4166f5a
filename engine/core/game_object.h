#pragma once
// GameObject: a named node of a scene that owns its components; the first is its Transform.
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace eng {

class Scene;

namespace detail {
template <class T>
uint8_t OverrideMask() {
  uint8_t m = 0;
  if constexpr (std::is_base_of_v<Behaviour, T>) {
    if constexpr (!requires { &T::FixedUpdate; } ||
                  !std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>)
      m |= Behaviour::kCallsFixed;
    if constexpr (!requires { &T::Update; } ||
                  !std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>)
      m |= Behaviour::kCallsUpdate;
    if constexpr (!requires { &T::LateUpdate; } ||
                  !std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>)
      m |= Behaviour::kCallsLate;
  }
  return m;
}
}  // namespace detail

class GameObject final : public Object {
 public:
  /// Use CreateGameObject (or Scene::CreateGameObject); objects belong to a scene.
  GameObject(std::string name, Scene* scene);
  ~GameObject() override;

  Transform& transform() const { return *transform_; }
  Scene* scene() const { return scene_; }
  Engine* engine() const;

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer < 0 ? 0 : (layer > 31 ? 31 : layer); }

  /// Adds a component. On an active object it gets Awake and OnEnable at once; Start comes in the
  /// next start phase.
  template <class T, class... A>
  T* AddComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = c.get();
    if constexpr (std::is_base_of_v<Behaviour, T>) {
      raw->engineData().overrides = detail::OverrideMask<T>();
    }
    AttachComponent(std::move(c));
    return raw;
  }
  /// Adds a component made elsewhere (the content layer's factories, through MakeComponent).
  Component* AddComponentInstance(std::unique_ptr<Component> c);

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_) {
      if (!c->alive()) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_) {
      if (!c->alive()) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
  }
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const {
    for (const GameObject* g = this; g; g = g->parentObject()) {
      if (!includeInactive && !g->activeInHierarchy_) continue;
      if (T* t = g->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    VisitHierarchy([&](const GameObject& g) {
      if (found) return false;
      if (!includeInactive && !g.activeInHierarchy_) return false;
      found = g.GetComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    ForEachComponentInChildren<T>([&](T* t) { out.push_back(t); }, includeInactive);
    return out;
  }
  /// Calls `fn(T*)` for what GetComponentsInChildren would list, in its order, without a list.
  /// `fn` must not add or remove objects or components.
  template <class T, class F>
  void ForEachComponentInChildren(F&& fn, bool includeInactive = false) const {
    VisitHierarchy([&](const GameObject& g) {
      if (!includeInactive && !g.activeInHierarchy_) return false;
      for (auto& c : g.components_) {
        if (!c->alive()) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) fn(t);
      }
      return true;
    });
  }

  /// All live components, Transform first.
  std::vector<Component*> components() const;
  /// Calls `fn(Component*)` for each live component, Transform first, without a list (for code
  /// that scans many objects a frame).
  template <class F>
  void ForEachComponent(F&& fn) const {
    for (auto& c : components_)
      if (c->alive()) fn(c.get());
  }
  GameObject* parentObject() const;

  /// Pre-order walk of this object and its descendants; `fn` returns false to skip a subtree.
  template <class F>
  void VisitHierarchy(F&& fn) const {
    if (!fn(*this)) return;
    for (Transform* child : transform_->children()) child->gameObject().VisitHierarchy(fn);
  }

 private:
  friend class Lifecycle;
  friend class Scene;
  friend class Transform;
  friend class Engine;
  void AttachComponent(std::unique_ptr<Component> c);
  void RefreshActiveInHierarchy();
  void MarkDestroyed();
  void RemoveDeadComponents();

  std::vector<std::unique_ptr<Component>> components_;
  Transform* transform_ = nullptr;
  Scene* scene_ = nullptr;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  ///< Set when the object is activated by its scene.
  bool awakePending_ = true;        ///< Created inside an activation batch, not yet activated.
};

/// A new component not yet attached, with its engine bookkeeping set (for factories).
template <class T>
std::unique_ptr<T> MakeComponent() {
  auto c = std::make_unique<T>();
  if constexpr (std::is_base_of_v<Behaviour, T>) c->engineData().overrides = detail::OverrideMask<T>();
  return c;
}

// Component templates.
template <class T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T> std::vector<T*> Component::GetComponents() const {
  return gameObject_->GetComponents<T>();
}
template <class T> T* Component::GetComponentInParent(bool includeInactive) const {
  return gameObject_->GetComponentInParent<T>(includeInactive);
}
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return gameObject_->GetComponentsInChildren<T>(includeInactive);
}

/// Creates an object in `parent`'s scene, or in the current engine's creation scene (the scene
/// being loaded, else the active scene).
GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);

/// Destroys an object (with its children) or a component. Refs read null at once; OnDisable and
/// OnDestroy run now; the memory goes at the end of the frame. With a delay (scaled seconds) the
/// destruction happens later.
void Destroy(Object* object, float delaySeconds = 0);
void Destroy(const Ref<GameObject>& object, float delaySeconds = 0);

/// Every live T on the loaded scenes' objects, in scene and creation order.
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false);

}  // namespace eng

#include "engine/core/scene.h"

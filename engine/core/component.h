#pragma once
// Components and behaviours: the pieces attached to a GameObject.
//
// Callback order (see docs/architecture.md): Awake once when the object is first active in the
// hierarchy; OnEnable/OnDisable whenever the behaviour's effective state changes; Start once,
// before the first FixedUpdate/Update, in the next start phase; FixedUpdate per fixed step;
// Update; LateUpdate; OnDestroy when destroyed (only if Awake ran).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/coroutine.h"
#include "engine/core/object.h"
#include "engine/core/update_list.h"

namespace eng {

class GameObject;
class Transform;
class Scene;
class Engine;
class Collider;
struct Collision;

class Component : public Object {
 public:
  ~Component() override;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  /// The engine this component's scene runs in (null for objects outside any engine).
  Engine* engine() const;

  template <class T> T* GetComponent() const;
  template <class T> std::vector<T*> GetComponents() const;
  template <class T> T* GetComponentInParent(bool includeInactive = false) const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

  /// Type name for logs and content (set by the registry or AddComponent).
  virtual const char* typeName() const { return "Component"; }

 private:
  friend class GameObject;
  friend class Lifecycle;
  void InvalidateForDestroy();
  GameObject* gameObject_ = nullptr;
};

class Behaviour : public Component {
 public:
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  /// Enabled, and its object active in the hierarchy.
  bool isActiveAndEnabled() const;

  CoroutineHandle StartCoroutine(Coroutine c);
  void StopCoroutine(const CoroutineHandle& h);
  void StopAllCoroutines();

  // Called by the engine only, in the frame order; public so the engine can tell which a type
  // overrides and call only those.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionStay(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
  virtual void OnApplicationQuit() {}
  virtual void OnApplicationFocus(bool) {}
  virtual void OnApplicationPause(bool) {}

  const char* typeName() const override { return "Behaviour"; }

  // Engine bookkeeping (not for game code).
  struct EngineData {
    uint8_t overrides = 0;   ///< Bit set of kCallsFixed/Update/Late.
    bool awoken = false;
    bool started = false;
    bool startQueued = false;
    bool enabledCalled = false;  ///< OnEnable ran and OnDisable has not.
    int listIndex[kUpdateListCount] = {-1, -1, -1};  ///< Place in each UpdateList, or -1.
    std::vector<std::weak_ptr<RoutineState>> routines;
  };
  static constexpr uint8_t kCallsFixed = 1u << static_cast<int>(UpdateList::Fixed);
  static constexpr uint8_t kCallsUpdate = 1u << static_cast<int>(UpdateList::Update);
  static constexpr uint8_t kCallsLate = 1u << static_cast<int>(UpdateList::Late);
  EngineData& engineData() { return data_; }

 private:
  bool enabled_ = true;
  EngineData data_;
};

}  // namespace eng

#include "engine/core/transform.h"

/*
 * Moves scene objects and their components through activation, deactivation and destruction. The
 * active state is cached per object and recomputed down the tree by RefreshActiveInHierarchy,
 * which hands Behaviour components to Lifecycle so their callbacks run behind exception guards.
 * The awoken, enabledCalled and started flags keep Awake to a single run, pair OnEnable with
 * OnDisable, and decide when a behaviour enters or leaves the engine's update lists. Destruction
 * has two steps: handles are invalidated at once, while components stay in their owner's list
 * until swept. Callbacks may change anything, so the code tests its conditions again after running
 * them.
 */
#include "engine/core/game_object.h"

#include <algorithm>
#include <exception>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace eng {

// Runs the lifecycle callbacks. Every callback is isolated: an exception is logged and the
// engine goes on.
class Lifecycle {
 public:
  template <class F>
  static void Call(Behaviour& b, const char* what, F&& f) {
    try {
      f();
    } catch (const std::exception& e) {
      Log::Error(std::string("Exception in ") + what + " of " + b.typeName() + ": " + e.what(),
                 &b.gameObject());
    } catch (...) {
      Log::Error(std::string("Exception in ") + what + " of " + b.typeName(), &b.gameObject());
    }
  }

  /// The behaviour's object just became (or is) active in the hierarchy.
  static void Activate(Behaviour& b) {
    auto& d = b.engineData();
    if (!d.awoken) {
      // Set before the call, so an Awake that switches its own object off and on again isn't
      // entered twice.
      d.awoken = true;
      Call(b, "Awake", [&] { b.Awake(); });
      // Awake may have destroyed the behaviour or deactivated its object, and OnEnable must not
      // follow then. If Awake led to a nested enable, enabledCalled is already set and the test
      // below skips a second one.
      if (!b.alive() || !b.gameObject().activeInHierarchy()) return;
    }
    if (b.enabled() && !d.enabledCalled) Enable(b);
  }

  static void Enable(Behaviour& b) {
    auto& d = b.engineData();
    // Set before the callback, so an OnEnable that disables its own behaviour still gets the
    // matching OnDisable.
    d.enabledCalled = true;
    Call(b, "OnEnable", [&] { b.OnEnable(); });
    // A cleared flag means Disable ran inside OnEnable; going on would put a disabled behaviour
    // into the update lists.
    if (!b.alive() || !d.enabledCalled) return;
    if (Engine* e = b.engine()) {
      // A behaviour that has started before resumes updates directly; a new one has to pass
      // through the start queue first.
      if (d.started) e->AddToUpdateLists(b);
      else e->QueueStart(b);
    }
  }

  static void Disable(Behaviour& b) {
    auto& d = b.engineData();
    // Makes repeated calls harmless: destroying an object deactivates it first, then
    // DestroyComponent comes here again for each behaviour.
    if (!d.enabledCalled) return;
    d.enabledCalled = false;
    if (Engine* e = b.engine()) e->RemoveFromUpdateLists(b);
    b.StopAllCoroutines();
    Call(b, "OnDisable", [&] { b.OnDisable(); });
  }

  static void DestroyComponent(Component& c) {
    if (!c.alive()) return;
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
      Disable(*b);
      // Disable returns early when OnEnable never ran, so coroutines are stopped here for that
      // case too.
      b->StopAllCoroutines();
      // A behaviour that never got Awake gets no OnDestroy either.
      if (b->engineData().awoken) Call(*b, "OnDestroy", [&] { b->OnDestroy(); });
    }
    // Comes last, so the component still counts as alive during OnDisable and OnDestroy.
    c.InvalidateForDestroy();
  }

  static void DestroyGameObject(GameObject& go);
};

// ---- Component -------------------------------------------------------------------------------

Component::~Component() = default;
Transform& Component::transform() const { return gameObject_->transform(); }
Engine* Component::engine() const { return gameObject_ ? gameObject_->engine() : nullptr; }
void Component::InvalidateForDestroy() { InvalidateHandle(); }

// ---- Behaviour -------------------------------------------------------------------------------

void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!alive()) return;
  GameObject& go = gameObject();
  // The new value is already stored, so on an inactive object Activate picks it up later.
  if (!go.activeInHierarchy() || !data_.awoken) return;
  if (enabled) {
    if (!data_.enabledCalled) Lifecycle::Enable(*this);
  } else {
    Lifecycle::Disable(*this);
  }
}

bool Behaviour::isActiveAndEnabled() const {
  return enabled_ && alive() && gameObject().activeInHierarchy();
}

CoroutineHandle Behaviour::StartCoroutine(Coroutine c) {
  if (!isActiveAndEnabled()) {
    Log::Error(std::string("Coroutine couldn't be started because the game object '") +
                   gameObject().name() + "' is inactive or the behaviour is disabled.",
               &gameObject());
    return {};
  }
  Engine* e = engine();
  if (!e) return {};
  auto& r = data_.routines;
  // Drops entries that have ended or been freed, so the list doesn't grow with each coroutine
  // started.
  r.erase(std::remove_if(r.begin(), r.end(),
                         [](const std::weak_ptr<RoutineState>& w) {
                           auto s = w.lock();
                           return !s || s->done;
                         }),
          r.end());
  // Register before running: the sequence runs at once and may stop itself or its owner.
  CoroutineHandle h = e->coroutines().Start(this, std::move(c));
  // A sequence that already finished during Start needs no tracking.
  if (auto s = h.lock(); s && !s->done) r.push_back(s);
  return h;
}

void Behaviour::StopCoroutine(const CoroutineHandle& h) {
  if (Engine* e = engine()) e->coroutines().Stop(h);
}

void Behaviour::StopAllCoroutines() {
  // The list is moved out first, so changes to data_.routines while stopping can't disturb this
  // loop. The clear gives the moved-from vector a known state.
  auto routines = std::move(data_.routines);
  data_.routines.clear();
  Engine* e = engine();
  for (auto& w : routines) {
    if (auto s = w.lock()) {
      // Cut even when there is no engine to stop the routine, so the state keeps no pointer to
      // this behaviour.
      s->owner = nullptr;
      if (e) e->coroutines().StopState(*s);
    }
  }
}

// ---- GameObject ------------------------------------------------------------------------------

GameObject::GameObject(std::string name, Scene* scene) : scene_(scene) {
  SetName(std::move(name));
  auto t = std::make_unique<Transform>();
  t->gameObject_ = this;
  transform_ = t.get();
  // The Transform must stay at index 0: components() reports it first and RemoveDeadComponents
  // skips that slot.
  components_.push_back(std::move(t));
}

GameObject::~GameObject() {
  // Components go first, then this object's own handle.
  components_.clear();
}

Engine* GameObject::engine() const { return scene_ ? scene_->engine() : nullptr; }

GameObject* GameObject::parentObject() const {
  Transform* p = transform_->parent();
  return p ? &p->gameObject() : nullptr;
}

std::vector<Component*> GameObject::components() const {
  std::vector<Component*> out;
  out.reserve(components_.size());
  for (auto& c : components_)
    if (c->alive()) out.push_back(c.get());
  return out;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  if (alive()) RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy() {
  GameObject* parent = parentObject();
  bool parentActive = parent ? parent->activeInHierarchy_ : true;
  // All four conditions must hold: with activeSelf_ true under an inactive parent, the result is
  // still false.
  bool should = alive() && activeSelf_ && parentActive && !awakePending_;
  // Children depend on this object only through this value, so an unchanged result ends the
  // descent.
  if (should == activeInHierarchy_) return;
  activeInHierarchy_ = should;
  if (should) {
    // Indexed, with the size read each time, because callbacks may add components and reallocate
    // the vector. A component added meanwhile is activated by AttachComponent; meeting it again
    // here does nothing, as its flags are set.
    for (size_t i = 0; i < components_.size(); ++i) {
      Component* c = components_[i].get();
      if (!c->alive()) continue;
      if (auto* b = dynamic_cast<Behaviour*>(c)) {
        Lifecycle::Activate(*b);
        if (!activeInHierarchy_) return;  // a callback deactivated us
      }
    }
  } else {
    for (size_t i = 0; i < components_.size(); ++i) {
      Component* c = components_[i].get();
      if (!c->alive()) continue;
      if (auto* b = dynamic_cast<Behaviour*>(c)) Lifecycle::Disable(*b);
    }
  }
  // Works on a copy, since callbacks may reparent children; each one is checked again before its
  // refresh.
  std::vector<Transform*> children = transform_->children();
  for (Transform* child : children) {
    if (child->alive() && child->parent() == transform_)
      child->gameObject().RefreshActiveInHierarchy();
  }
}

void GameObject::AttachComponent(std::unique_ptr<Component> c) {
  c->gameObject_ = this;
  Component* raw = c.get();
  components_.push_back(std::move(c));
  // On an inactive object nothing runs yet; the next refresh that activates it will call Activate.
  if (activeInHierarchy_) {
    if (auto* b = dynamic_cast<Behaviour*>(raw)) Lifecycle::Activate(*b);
  }
}

Component* GameObject::AddComponentInstance(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  AttachComponent(std::move(c));
  return raw;
}

// ---- Creation and destruction ----------------------------------------------------------------

GameObject* CreateGameObject(std::string name, Transform* parent) {
  Scene* scene = nullptr;
  if (parent) {
    scene = parent->gameObject().scene();
  } else if (Engine* e = Engine::Current()) {
    scene = e->scenes().creationScene();
  }
  if (!scene) {
    Log::Error("CreateGameObject: no scene to create '" + name + "' in.");
    return nullptr;
  }
  return scene->CreateGameObject(std::move(name), parent);
}

void Lifecycle::DestroyGameObject(GameObject& go) {
  if (!go.alive()) return;
  // Children first, so a parent's OnDestroy sees its children gone (their refs null).
  std::vector<Transform*> children = go.transform().children();
  // The list is a copy because each destroyed child detaches itself from this transform.
  for (Transform* child : children) DestroyGameObject(child->gameObject());
  // Deactivating first means OnDisable has run on the enabled behaviours before the first
  // OnDestroy.
  go.SetActive(false);
  for (Component* c : go.components()) {
    if (c != &go.transform()) Lifecycle::DestroyComponent(*c);
  }
  // The Transform goes last, so OnDestroy callbacks can still use it.
  Lifecycle::DestroyComponent(go.transform());
  go.MarkDestroyed();
}

void Destroy(Object* object, float delaySeconds) {
  if (!object || !object->alive()) return;
  // Without a current engine there is nothing to schedule with, so a delayed request is carried
  // out at once.
  if (delaySeconds > 0) {
    if (Engine* e = Engine::Current()) {
      e->DestroyLater(object, delaySeconds);
      return;
    }
  }
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    Lifecycle::DestroyGameObject(*go);
    return;
  }
  if (dynamic_cast<Transform*>(object)) {
    Log::Error("Destroying the Transform component is not allowed; destroy its GameObject.");
    return;
  }
  if (auto* c = dynamic_cast<Component*>(object)) {
    GameObject& owner = c->gameObject();
    Lifecycle::DestroyComponent(*c);
    if (Engine* e = owner.engine()) e->NoteDeadComponent(owner);
    return;
  }
  Log::Warning("Destroy: object '" + object->name() + "' is neither a game object nor a component.");
}

void Destroy(const Ref<GameObject>& object, float delaySeconds) { Destroy(object.get(), delaySeconds); }

void GameObject::MarkDestroyed() {
  transform_->DetachFromParent();
  if (scene_) scene_->hasDestroyed_ = true;
  InvalidateHandle();
}

void GameObject::RemoveDeadComponents() {
  // Starts after the Transform, which is already dead on a destroyed object but must remain
  // because transform_ points to it.
  components_.erase(std::remove_if(components_.begin() + 1, components_.end(),
                                   [](const std::unique_ptr<Component>& c) { return !c->alive(); }),
                    components_.end());
}

}  // namespace eng

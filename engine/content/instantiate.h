#pragma once
// Instantiate: a deep copy of a template or of a live object. References inside the copy point
// into the copy; references to anything outside it are kept. Every new object is wired before
// the first Awake (one activation batch), and callbacks run in creation order, parents first.
// The copy's root is named after the original with "(Clone)" appended; a copy goes to its
// parent's scene, else to the scene being loaded, else to the active scene.
//
// With a position and rotation the root gets that world pose; without, it keeps the original's
// local pose under `parent`. Needs the engine's Content (Content::Install) for the registered
// types; components of unregistered types are not copied (logged).
#include "engine/content/template.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace eng {

namespace detail {
/// The component of `copy` at the same place as `original` on its object.
template <class T>
T* MatchingComponent(const T& original, GameObject& copy) {
  const GameObject& from = original.gameObject();
  auto src = from.components();
  auto dst = copy.components();
  size_t index = 0;
  for (Component* c : src) {
    if (c == &original) break;
    if (dynamic_cast<T*>(c)) ++index;
  }
  for (Component* c : dst)
    if (auto* t = dynamic_cast<T*>(c); t && index-- == 0) return t;
  return nullptr;
}
}  // namespace detail

GameObject* Instantiate(const Template& original, Transform* parent = nullptr);
GameObject* Instantiate(const Template& original, const glm::vec3& position,
                        const glm::quat& rotation, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, const glm::vec3& position,
                        const glm::quat& rotation, Transform* parent = nullptr);

/// Copies the component's object and returns the copy's matching component.
template <class T>
T* Instantiate(const T& component,
               Transform* parent = nullptr) requires std::is_base_of_v<Component, T> {
  GameObject* copy = Instantiate(component.gameObject(), parent);
  return copy ? detail::MatchingComponent(component, *copy) : nullptr;
}

}  // namespace eng

#pragma once
// Small writes through references that may be unset or point at something already destroyed:
// each does nothing then. Menus hold most of their parts this way, as authored references.
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/ui/graphic.h"

namespace eng {

inline void ShowIfSet(const Ref<GameObject>& object, bool shown) {
  if (GameObject* g = object.get()) g->SetActive(shown);
}
/// Shows or hides the object the component is on.
template <class T>
void ShowIfSet(const Ref<T>& component, bool shown) {
  if (T* c = component.get()) c->gameObject().SetActive(shown);
}
inline void SetTextIfSet(const Ref<Text>& label, const std::string& value) {
  if (Text* t = label.get()) t->SetText(value);
}
template <class T>
Ref<Transform> TransformOfRef(const Ref<T>& component) {
  if (T* c = component.get()) return Ref<Transform>(&c->transform());
  return {};
}
inline Ref<Transform> TransformOfRef(const Ref<GameObject>& object) {
  if (GameObject* g = object.get()) return Ref<Transform>(&g->transform());
  return {};
}
inline void SetScaleIfSet(const Ref<Transform>& transform, float scale) {
  if (Transform* t = transform.get()) t->SetLocalScale(glm::vec3(scale));
}

}  // namespace eng

#pragma once
// The properties animation clips drive, by the component type that holds them. An animator binds
// each curve once (finding the component on its target object); frames then call the setter.
// The transform's pose ("localPosition.x", "localEulerAngles.y", "localScale.z", "localScale")
// is the animator's own, blended as a whole; this table holds the rest: "active" and
// "material.<name>" here, the UI toolkit's "anchoredPosition.x/y", "sizeDelta.x/y" (RectTransform)
// and "alpha" (CanvasGroup, else Graphic).
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace eng {

class AnimationBindings {
 public:
  /// One way to drive a float property: how to find its holder on an object, and how to read
  /// (the pose at bind) and write it.
  struct Property {
    std::function<Component*(GameObject&)> find;
    std::function<float(Component&)> get;
    std::function<void(Component&, float)> set;
  };

  /// A property bound to one object's component.
  struct Bound {
    Ref<Component> target;
    const Property* property = nullptr;
    float Get() const;
    void Set(float v) const;
  };

  /// Adds a way to drive `name` on objects that hold a C (several types may share one name; the
  /// first registered that the object holds wins).
  template <class C>
  static void Register(std::string name, float (*get)(C&), void (*set)(C&, float)) {
    Add(std::move(name), Property{[](GameObject& go) -> Component* { return go.GetComponent<C>(); },
                                  [get](Component& c) { return get(static_cast<C&>(c)); },
                                  [set](Component& c, float v) { set(static_cast<C&>(c), v); }});
  }
  static void Add(std::string name, Property property);

  /// Binds `name` on `object`; false when the object holds nothing of that name (`known` tells
  /// whether the name is known at all).
  static bool Bind(GameObject& object, std::string_view name, Bound& out, bool* known = nullptr);

  /// Whether `name` is one of the transform's pose channels; `group` 0 position, 1 Euler angles,
  /// 2 scale; `axis` 0-2, or -1 for the uniform "localScale".
  static bool TransformChannel(std::string_view name, int& group, int& axis);
};

}  // namespace eng

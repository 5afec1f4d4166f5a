/*
 * Maps the names of animated properties to entries that find a component on an object and read or
 * write one float on it. Bind looks the name up, takes the first entry that finds its component
 * and stores both in a Bound, through which Get and Set then work without another lookup. Entries
 * sit behind unique_ptr and are not removed, so a Bound's property pointer survives growth of the
 * table. Material names get their entry when first bound.
 */
#include "engine/render/animation_bindings.h"

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/transform.h"
#include "engine/render/mesh_renderer.h"

namespace eng {

namespace {

using Table =
    std::unordered_map<std::string, std::vector<std::unique_ptr<AnimationBindings::Property>>>;

Table& Properties() {
  static Table table = [] {
    Table t;
    auto active = std::make_unique<AnimationBindings::Property>();
    // An entry has to target a component, so the transform stands in for the object itself.
    active->find = [](GameObject& go) -> Component* { return &go.transform(); };
    active->get = [](Component& c) { return c.gameObject().activeSelf() ? 1.0f : 0.0f; };
    active->set = [](Component& c, float v) {
      // Values above 0.5 mean active, so 0.5 itself is inactive. SetActive is called only on a
      // change, not for each sample.
      if (c.gameObject().activeSelf() != (v > 0.5f)) c.gameObject().SetActive(v > 0.5f);
    };
    t["active"].push_back(std::move(active));
    return t;
  }();
  return table;
}

// "material.<name>" and "material.<name>.r/g/b/a": the renderer's own property block, read at bind
// from the block, else the shared material.
std::unique_ptr<AnimationBindings::Property> MaterialProperty(std::string_view name) {
  // 9 is the length of "material.". From "material.tint.g" come the property "tint" and channel 1,
  // while "material.tint.q" stays a float property named "tint.q". A bare "material." yields no
  // entry.
  std::string prop(name.substr(9));
  int channel = -1;
  if (prop.size() > 2 && prop[prop.size() - 2] == '.') {
    const char c = prop.back();
    channel = c == 'r' ? 0 : c == 'g' ? 1 : c == 'b' ? 2 : c == 'a' ? 3 : -1;
    if (channel >= 0) prop.resize(prop.size() - 2);
  }
  if (prop.empty()) return nullptr;
  auto p = std::make_unique<AnimationBindings::Property>();
  p->find = [](GameObject& go) -> Component* { return go.GetComponent<MeshRenderer>(); };
  if (channel < 0) {
    // The name is captured by value because the closure stays in the table after the caller's
    // string_view is gone.
    p->get = [prop](Component& c) {
      auto& r = static_cast<MeshRenderer&>(c);
      auto m = r.sharedMaterial();
      return r.propertyBlock().GetFloat(prop, m ? m->properties().GetFloat(prop) : 0.0f);
    };
    p->set = [prop](Component& c, float v) {
      static_cast<MeshRenderer&>(c).SetPropertyFloat(prop, v);
    };
  } else {
    p->get = [prop, channel](Component& c) {
      auto& r = static_cast<MeshRenderer&>(c);
      auto m = r.sharedMaterial();
      const glm::vec4 base = m ? m->properties().GetColor(prop) : glm::vec4(1);
      return r.propertyBlock().GetColor(prop, base)[channel];
    };
    p->set = [prop, channel](Component& c, float v) {
      auto& r = static_cast<MeshRenderer&>(c);
      auto m = r.sharedMaterial();
      // A colour is stored whole, so the other three channels are read first: from the block, else
      // the material, else white. Curves for r and g therefore keep each other's values.
      glm::vec4 col =
          r.propertyBlock().GetColor(prop, m ? m->properties().GetColor(prop) : glm::vec4(1));
      col[channel] = v;
      r.SetPropertyColor(prop, col);
    };
  }
  return p;
}

}  // namespace

float AnimationBindings::Bound::Get() const {
  Component* c = target.get();
  return c && property ? property->get(*c) : 0.0f;
}

void AnimationBindings::Bound::Set(float v) const {
  if (Component* c = target.get(); c && property) property->set(*c, v);
}

void AnimationBindings::Add(std::string name, Property property) {
  // A name may have several entries; Bind tries them in the order they were added.
  Properties()[std::move(name)].push_back(std::make_unique<Property>(std::move(property)));
}

bool AnimationBindings::Bind(GameObject& object, std::string_view name, Bound& out, bool* known) {
  Table& table = Properties();
  auto it = table.find(std::string(name));
  // Reached only when the name has no entry yet, so one registered earlier is used instead.
  if (it == table.end() && name.starts_with("material.")) {
    if (auto p = MaterialProperty(name)) {
      it = table.try_emplace(std::string(name)).first;
      it->second.push_back(std::move(p));
    }
  }
  // Tells an unknown name from a missing component: "material.tint" on an object without a
  // MeshRenderer sets known to true, yet Bind returns false and leaves out untouched.
  if (known) *known = it != table.end();
  if (it == table.end()) return false;
  for (const auto& p : it->second) {
    if (Component* c = p->find(object)) {
      out.target = c;
      out.property = p.get();
      return true;
    }
  }
  return false;
}

bool AnimationBindings::TransformChannel(std::string_view name, int& group, int& axis) {
  axis = -1;
  std::string_view base = name;
  if (name.size() > 2 && name[name.size() - 2] == '.') {
    const char c = name.back();
    if (c < 'x' || c > 'z') return false;
    axis = c - 'x';
    base = name.substr(0, name.size() - 2);
  }
  if (base == "localPosition")
    group = 0;
  else if (base == "localEulerAngles")
    group = 1;
  else if (base == "localScale")
    group = 2;
  else
    return false;
  // Only scale may come without an axis: "localPosition.y" gives group 0 and axis 1, "localScale"
  // gives group 2 and axis -1, and a bare "localPosition" is refused. The outputs may be written
  // even when the answer is false.
  return axis >= 0 || group == 2;
}

}  // namespace eng

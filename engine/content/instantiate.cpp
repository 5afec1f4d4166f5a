/*
 * Creates a new object tree from a template document or from a live object and returns its root,
 * or null when no usable root results. The template path lets BuildObjects do the building, while
 * the live path uses Copier, which first duplicates the whole tree and then redirects references
 * inside it. Both hold one ActivationBatch over building, naming and posing, and check the root
 * again once the batch has ended. The public overloads only pick the path and say whether a world
 * pose was given.
 */
#include "engine/content/instantiate.h"

#include <unordered_map>

#include "engine/content/content.h"
#include "engine/content/field_io.h"
#include "engine/content/template_data.h"
#include "engine/core/log.h"

namespace eng {
namespace {

// A given parent decides the scene, whatever scene is being loaded at the time. With neither
// parent nor engine the result is null, which both callers report as an error.
Scene* TargetScene(Transform* parent) {
  if (parent) return parent->gameObject().scene();
  Engine* e = Engine::Current();
  return e ? e->scenes().creationScene() : nullptr;
}

struct CopiedComponent {
  Component* copy;
  const TypeInfo* info;
};

class Copier {
 public:
  Copier(const TypeRegistry& types, Scene& scene) : types_(types), scene_(scene) {}

  GameObject* Copy(const GameObject& src, Transform* parent) {
    GameObject* go = scene_.CreateGameObject(src.name(), parent);
    // The transform is mapped by hand because the component loop below skips it; without this
    // entry, references to it would not be redirected.
    map_[&src] = go;
    map_[&src.transform()] = &go->transform();
    go->SetLayer(src.layer());
    Transform& t = go->transform();
    t.SetLocalPosition(src.transform().localPosition());
    t.SetLocalRotation(src.transform().localRotation());
    t.SetLocalScale(src.transform().localScale());
    go->SetActive(src.activeSelf());
    for (Component* c : src.components()) {
      if (c == &src.transform()) continue;
      const TypeInfo* info = types_.FindFor(*c);
      if (!info || !info->makeComponent) {
        Log::Warning(std::string("Instantiate: component ") + c->typeName() + " of '" + src.name() +
                         "' is not registered and is not copied.",
                     &src);
        continue;
      }
      std::unique_ptr<Component> made = info->makeComponent();
      void* to = info->recordOf(made.get());
      void* from = info->recordOf(c);
      // Fields are filled before the component joins the object. References copied here still
      // point into the original until Remap runs.
      for (const FieldInfo& f : info->fields->fields) f.type->copy(f.access(to), f.access(from));
      Component* copy = go->AddComponentInstance(std::move(made));
      if (auto* b = dynamic_cast<Behaviour*>(c); b && !b->enabled())
        static_cast<Behaviour*>(copy)->SetEnabled(false);
      map_[c] = copy;
      copied_.push_back({copy, info});
    }
    // Taken by value, so the loop walks a fixed list while the recursion creates objects.
    std::vector<Transform*> children = src.transform().children();
    for (Transform* child : children)
      if (child->alive()) Copy(child->gameObject(), &go->transform());
    return go;
  }

  // References to the original's parts now point at the copy's.
  void Remap() {
    auto remap = [this](Object* o) -> Object* {
      auto it = map_.find(o);
      return it == map_.end() ? nullptr : it->second;
    };
    // Must run after the root's Copy has returned: a component may refer to an object that is
    // copied later, such as a following sibling, and only then does map_ hold the whole tree.
    for (auto& c : copied_) RemapRecordRefs(c.info->recordOf(c.copy), *c.info->fields, remap);
  }

 private:
  const TypeRegistry& types_;
  Scene& scene_;
  std::unordered_map<const Object*, Object*> map_;
  std::vector<CopiedComponent> copied_;
};

GameObject* FromTemplate(const Template& original, Transform* parent, const glm::vec3* position,
                         const glm::quat* rotation) {
  Content* content = Content::Current();
  if (!original) {
    Log::Error("Instantiate: the template is empty.");
    return nullptr;
  }
  Scene* scene = TargetScene(parent);
  if (!content || !scene) {
    Log::Error("Instantiate '" + original.path() + "': no content layer or scene to create it in.");
    return nullptr;
  }
  GameObject* root = nullptr;
  {
    // The inner scope ends the batch before the final alive check, because callbacks run at that
    // point may destroy the new root.
    ActivationBatch batch(content->engine());
    auto roots = BuildObjects(*content, *scene, original.data()->document, original.path(), parent);
    if (roots.empty()) return nullptr;
    root = roots[0];
    // A document may have several roots but one object is returned, so the others become children
    // of the first.
    for (size_t i = 1; i < roots.size(); ++i)
      roots[i]->transform().SetParent(&root->transform(), false);
    root->SetName(root->name() + "(Clone)");
    if (position && rotation) root->transform().SetPositionAndRotation(*position, *rotation);
  }
  return root && root->alive() ? root : nullptr;
}

GameObject* FromObject(const GameObject& original, Transform* parent, const glm::vec3* position,
                       const glm::quat* rotation) {
  Content* content = Content::Current();
  Scene* scene = TargetScene(parent);
  if (!original.alive()) {
    Log::Error("Instantiate: the original '" + original.name() + "' is destroyed.");
    return nullptr;
  }
  if (!content || !scene) {
    Log::Error("Instantiate '" + original.name() + "': no content layer or scene to create it in.");
    return nullptr;
  }
  GameObject* root = nullptr;
  {
    ActivationBatch batch(content->engine());
    Copier copier(content->types(), *scene);
    root = copier.Copy(original, parent);
    copier.Remap();
    root->SetName(original.name() + "(Clone)");
    // The public overloads pass both pointers or neither, so a pose is never half applied.
    if (position && rotation) root->transform().SetPositionAndRotation(*position, *rotation);
  }
  return root && root->alive() ? root : nullptr;
}

}  // namespace

GameObject* Instantiate(const Template& original, Transform* parent) {
  return FromTemplate(original, parent, nullptr, nullptr);
}
GameObject* Instantiate(const Template& original, const glm::vec3& position,
                        const glm::quat& rotation, Transform* parent) {
  return FromTemplate(original, parent, &position, &rotation);
}
GameObject* Instantiate(const GameObject& original, Transform* parent) {
  return FromObject(original, parent, nullptr, nullptr);
}
GameObject* Instantiate(const GameObject& original, const glm::vec3& position,
                        const glm::quat& rotation, Transform* parent) {
  return FromObject(original, parent, &position, &rotation);
}

}  // namespace eng

#pragma once
// A small level for the tag registry tests: a harness, its registry, and tagged objects placed by
// hand.
#include <initializer_list>
#include <string>
#include <vector>

#include "combat/hp.h"
#include "core/tag_manager.h"
#include "core/tagged_object.h"
#include "engine/core/engine.h"

namespace vostamar::testing {

struct TagWorld {
  eng::EngineHarness harness;
  TagManager* registry = nullptr;

  explicit TagWorld(bool withRegistry = true) {
    if (withRegistry) MakeRegistry();
  }

  TagManager* MakeRegistry() {
    registry = harness.scene().CreateGameObject("Registry")->AddComponent<TagManager>();
    return registry;
  }

  /// A tagged object at `position`, registered at once (its object is active).
  TaggedObject* Add(std::initializer_list<ETag> tags, glm::vec3 position = glm::vec3(0),
                    std::string name = "obj") {
    // Inside a batch the object wakes after its fields are set, as a loaded object does.
    eng::ActivationBatch batch(harness.engine());
    eng::GameObject* go = harness.scene().CreateGameObject(std::move(name));
    go->transform().SetPosition(position);
    auto* t = go->AddComponent<TaggedObject>();
    t->tags = tags;
    return t;
  }

  /// Adds hit points (started) with the given current and maximum values.
  Hp* GiveHp(TaggedObject* t, float hp, float maxHp) {
    Hp* h = t->gameObject().AddComponent<Hp>();
    h->maxHp = maxHp;
    harness.Step();
    h->hp = hp;
    return h;
  }

  const std::vector<TaggedObject*>& ListOf(ETag tag) const {
    return registry->FindAllTaggedObjectsWithTagDirect_UseWithCare(tag);
  }
};

}  // namespace vostamar::testing

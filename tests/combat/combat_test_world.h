#pragma once
// A small battlefield for the combat tests: a harness with a tag registry, units placed by hand
// with tags, hit points and an optional sphere collider on a layer, and weapons made in code.
#include <initializer_list>
#include <memory>
#include <string>

#include "combat/hp.h"
#include "combat/weapon.h"
#include "core/tag_manager.h"
#include "core/tagged_object.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"

namespace vostamar::testing {

inline constexpr int kEnemyLayer = 8;  ///< "Enemies" in content/layers.json.

struct CombatWorld {
  eng::EngineHarness harness;
  TagManager* registry = nullptr;

  CombatWorld() {
    registry = harness.scene().CreateGameObject("Registry")->AddComponent<TagManager>();
  }

  /// A started unit with tags, hit points and, when `colliderRadius` > 0, a sphere collider on
  /// `layer`.
  Hp* Unit(std::initializer_list<ETag> tags, glm::vec3 position, float maxHp, bool knockOut = false,
           float colliderRadius = 0, int layer = kEnemyLayer, std::string name = "unit") {
    eng::GameObject* go = nullptr;
    Hp* hp = nullptr;
    {
      eng::ActivationBatch batch(harness.engine());
      go = harness.scene().CreateGameObject(std::move(name));
      go->transform().SetPosition(position);
      go->SetLayer(layer);
      go->AddComponent<TaggedObject>()->tags = tags;
      hp = go->AddComponent<Hp>();
      hp->maxHp = maxHp;
      hp->getsKnockedOutInsteadOfDying = knockOut;
      if (colliderRadius > 0) go->AddComponent<eng::SphereCollider>()->radius = colliderRadius;
    }
    harness.Step();
    return hp;
  }

  static std::shared_ptr<Weapon> MakeWeapon(float damage) {
    auto w = std::make_shared<Weapon>();
    w->directDamage.push_back({{}, damage, 1});
    return w;
  }
};

}  // namespace vostamar::testing

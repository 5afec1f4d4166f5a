#pragma once
// The hero as the game authors it (templates/hero/hero.json) on the flat field of the hero
// tests, with the content loaded, a day/night cycle whose own clock stays idle, a perk manager
// and helpers for enemies and player units.
#include <memory>
#include <string>

#include "combat/hp.h"
#include "core/day_night_cycle.h"
#include "core/game_start.h"
#include "core/perk_system/equippable.h"
#include "core/perk_system/perk_manager.h"
#include "core/tagged_object.h"
#include "economy/player_movement.h"
#include "engine/content/content.h"
#include "engine/content/instantiate.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "tests/economy/hero_test_world.h"

namespace vostamar::testing {

inline constexpr int kEnemiesLayer = 8;  ///< "Enemies" in content/layers.json.

struct HeroLifeWorld : HeroWorld {
  eng::Content* content = nullptr;
  DayNightCycle* cycle = nullptr;
  PerkManager* perks = nullptr;
  eng::GameObject* hero = nullptr;
  Hp* hp = nullptr;

  /// `perkPaths` are item assets equipped before the hero starts.
  explicit HeroLifeWorld(DayNightCycle::Timestate state,
                         std::initializer_list<const char*> perkPaths = {}) {
    content = &eng::Content::Install(harness.engine(), VOSTAMAR_SOURCE_DIR "/content");
    RegisterAllGameTypes(content->types());
    Scripted();
    cycle = Cycle(state);
    cycle->SetEnabled(false);
    perks = Perks();
    for (const char* path : perkPaths) PerkManager::SetEquipped(Item(path), true);
    hero = eng::Instantiate(content->LoadTemplate("templates/hero/hero.json"));
    hp = hero->GetComponent<Hp>();
    harness.Step();
  }
  ~HeroLifeWorld() { PerkManager::ClearAllEquipped(); }

  std::shared_ptr<Equippable> Item(const std::string& path) {
    return std::dynamic_pointer_cast<Equippable>(content->LoadAsset(path));
  }

  /// A started enemy (or, with `tag` PlayerUnit, a unit of the player) with a collider on the
  /// enemies' layer.
  Hp* Unit(glm::vec3 position, float maxHp, ETag tag = ETag::EnemyOwned, bool knockOut = false) {
    Hp* unit = nullptr;
    {
      eng::ActivationBatch batch(harness.engine());
      eng::GameObject* go = harness.scene().CreateGameObject("Unit");
      go->transform().SetPosition(position);
      go->SetLayer(kEnemiesLayer);
      go->AddComponent<TaggedObject>()->tags = {tag};
      unit = go->AddComponent<Hp>();
      unit->maxHp = maxHp;
      unit->getsKnockedOutInsteadOfDying = knockOut;
      go->AddComponent<eng::SphereCollider>()->radius = 0.5f;
    }
    harness.Step();
    return unit;
  }

  void Night() { cycle->currentTimestate = DayNightCycle::Timestate::Night; }
  void Day() { cycle->currentTimestate = DayNightCycle::Timestate::Day; }
  void Run(float seconds) { harness.StepSeconds(seconds); }
  template <class T>
  T* OnHero() const {
    return hero->GetComponentInChildren<T>(true);
  }
};

}  // namespace vostamar::testing

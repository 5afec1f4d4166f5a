#pragma once
// A small field for the hero tests: flat ground (a 40 x 40 box whose top is y = 0), a main
// camera at the demo level's tilt, the hero registry, and a hero built as the template builds it
// (capsule controller, hit points knocked out instead of dying, tags, a model with an animator).
#include <memory>

#include "combat/hp.h"
#include "core/day_night_cycle.h"
#include "core/perk_system/equippable.h"
#include "core/perk_system/perk_manager.h"
#include "core/tag_manager.h"
#include "core/tagged_object.h"
#include "economy/player_manager.h"
#include "economy/player_movement.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"

namespace vostamar::testing {

inline constexpr float kGroundHalfSize = 20;

struct HeroWorld {
  eng::EngineHarness harness{1.0f / 50.0f};
  TagManager* registry = nullptr;
  PlayerManager* manager = nullptr;
  eng::Camera* camera = nullptr;

  explicit HeroWorld(bool withManager = true) {
    PlayerMovement::gameplayTimeScale = 1;
    registry = harness.scene().CreateGameObject("Registry")->AddComponent<TagManager>();
    if (withManager)
      manager = harness.scene().CreateGameObject("Managers")->AddComponent<PlayerManager>();
    eng::GameObject* ground = harness.scene().CreateGameObject("Ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<eng::BoxCollider>()->size = {2 * kGroundHalfSize, 1, 2 * kGroundHalfSize};
    eng::GameObject* cam = harness.scene().CreateGameObject("Main Camera");
    cam->transform().SetPosition({0, 25, -17});
    cam->transform().SetEulerAngles({55, 0, 0});
    camera = cam->AddComponent<eng::Camera>();
  }

  /// The input layer with the game's action table; the scripted device drives it.
  eng::ScriptedInput& Scripted() {
    if (!input) input = &eng::InputSystem::Install(harness.engine(), VOSTAMAR_SOURCE_DIR "/content/input");
    return input->scripted();
  }
  eng::InputSystem* input = nullptr;

  /// A cycle at the given time of day (its own frame loop stays idle).
  DayNightCycle* Cycle(DayNightCycle::Timestate state) {
    auto* cycle = harness.scene().CreateGameObject("Cycle")->AddComponent<DayNightCycle>();
    cycle->currentTimestate = state;
    return cycle;
  }

  PerkManager* Perks() {
    if (PerkManager* p = PerkManager::instance()) return p;
    return harness.scene().CreateGameObject("Perks")->AddComponent<PerkManager>();
  }

  static std::shared_ptr<Equippable> Perk() { return std::make_shared<EquippablePerk>(); }

  /// A hero of type T standing at `position`, started (one frame has run).
  template <class T = PlayerMovement>
  T* Hero(glm::vec3 position = {0, 0, 0}, const char* name = "Hero") {
    T* mover = nullptr;
    {
      eng::ActivationBatch batch(harness.engine());
      eng::GameObject* go = harness.scene().CreateGameObject(name);
      go->transform().SetPosition(position);
      go->AddComponent<TaggedObject>()->tags = {ETag::PlayerOwned, ETag::Player};
      Hp* hp = go->AddComponent<Hp>();
      hp->maxHp = 200;
      hp->getsKnockedOutInsteadOfDying = true;
      auto* cc = go->AddComponent<eng::CharacterController>();
      // The foot 0.01 above the object's origin: the gap a grounded controller keeps, so a hero
      // placed on the ground at y = 0 starts at rest.
      cc->center = {0, 1.01f, 0};
      eng::GameObject* mesh = harness.scene().CreateGameObject("Mesh");
      mesh->transform().SetParent(&go->transform(), false);
      mover = go->AddComponent<T>();
      mover->meshParent = &mesh->transform();
      mover->meshAnimator = mesh->AddComponent<eng::Animator>();
    }
    harness.Step();
    return mover;
  }
};

}  // namespace vostamar::testing

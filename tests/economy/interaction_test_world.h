#pragma once
// A small level for the interaction, coin and choice tests: the tag registry, a match in
// progress, the input layer driven by the scripted device, flat ground on layer "Ground", and a
// hero with PlayerInteraction searching coins on layer 13 and interactors on layer 28.
#include <string>
#include <vector>

#include "core/local_gamestate.h"
#include "core/tag_manager.h"
#include "core/tagged_object.h"
#include "economy/building_interactor.h"
#include "economy/interactor_base.h"
#include "economy/player_interaction.h"
#include "engine/content/layer_mask.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input_system.h"
#include "engine/physics/collider.h"

namespace vostamar::testing {

inline constexpr int kCoinLayer = 13;
inline constexpr int kGroundLayer = 4;
inline constexpr int kInteractorLayer = 28;

/// An interactor that writes every call into a shared trace as "<name>.<call>".
class TraceInteractor : public InteractorBase {
 public:
  std::vector<std::string>* trace = nullptr;
  bool usable = true;
  bool CanBeInteractedWith() const override { return usable; }
  void InteractionBegin(PlayerInteraction*) override { Note("Begin"); }
  void InteractionHold(PlayerInteraction*) override { Note("Hold"); }
  void InteractionEnd(PlayerInteraction*) override { Note("End"); }
  void Focus(PlayerInteraction*) override { Note("Focus"); }
  void Unfocus(PlayerInteraction*) override { Note("Unfocus"); }
  const char* typeName() const override { return "TraceInteractor"; }

 private:
  void Note(const char* call) {
    if (trace) trace->push_back(gameObject().name() + "." + call);
  }
};

/// A building interactor that is always usable (no slot behind it).
class OpenBuilding : public BuildingInteractor {
 public:
  bool CanBeInteractedWith() const override { return true; }
  const char* typeName() const override { return "OpenBuilding"; }
};

struct InteractionWorld {
  eng::EngineHarness harness;
  TagManager* registry = nullptr;
  LocalGamestate* match = nullptr;
  PlayerInteraction* hero = nullptr;
  eng::InputSystem* input = nullptr;
  std::vector<std::string> trace;

  explicit InteractionWorld(float delta = 1.0f / 60.0f) : harness(delta) {
    input = &eng::InputSystem::Install(harness.engine(), VOSTAMAR_SOURCE_DIR "/content/input");
    eng::GameObject* managers = harness.scene().CreateGameObject("Managers");
    registry = managers->AddComponent<TagManager>();
    match = managers->AddComponent<LocalGamestate>();
    eng::GameObject* ground = harness.scene().CreateGameObject("Ground");
    ground->SetLayer(kGroundLayer);
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<eng::BoxCollider>()->size = {200, 1, 200};
    {
      eng::ActivationBatch batch(harness.engine());
      eng::GameObject* h = harness.scene().CreateGameObject("Hero");
      h->AddComponent<TaggedObject>()->tags = {TagManager::ETag::PlayerOwned,
                                               TagManager::ETag::Player};
      hero = h->AddComponent<PlayerInteraction>();
      hero->coinLayer = eng::LayerMask(1u << kCoinLayer);
      hero->interactorLayer = eng::LayerMask(1u << kInteractorLayer);
    }
    harness.Step();
  }

  eng::ScriptedInput& Scripted() { return input->scripted(); }

  /// Runs one frame with `action` held (or released when `held` is false) from its start.
  void Frame(const char* action = nullptr, bool held = true) {
    if (action) Scripted().HoldAction(action, held);
    harness.Step();
  }

  /// A usable interactor: a trigger sphere of `radius` on the interactor layer.
  template <class T = TraceInteractor>
  T* Interactor(const std::string& name, glm::vec3 position, float radius = 0.5f) {
    eng::GameObject* go = harness.scene().CreateGameObject(name);
    go->SetLayer(kInteractorLayer);
    go->transform().SetPosition(position);
    auto* sphere = go->AddComponent<eng::SphereCollider>();
    sphere->radius = radius;
    sphere->isTrigger = true;
    T* interactor = go->AddComponent<T>();
    if constexpr (std::is_base_of_v<TraceInteractor, T>) interactor->trace = &trace;
    return interactor;
  }

  void MoveHero(glm::vec3 position) { hero->transform().SetPosition(position); }
};

}  // namespace vostamar::testing

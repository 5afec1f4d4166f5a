#pragma once
// A small field for the hero's weapon attacks: a tag registry, a night (its own clock idle), the
// input layer for "Lock Target", a hero with hit points, its stat hub and the driver of its
// ability, a weapon object under it, and enemies placed by hand. Frames are 0.05 s.
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "combat/hp.h"
#include "combat/manual_attack.h"
#include "combat/player_attack.h"
#include "combat/weapon.h"
#include "core/day_night_cycle.h"
#include "core/game_start.h"
#include "core/tag_manager.h"
#include "core/tagged_object.h"
#include "economy/player_upgrade_manager.h"
#include "engine/content/content.h"
#include "engine/content/template.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input.h"

namespace vostamar::testing {

struct HeroAttackWorld {
  static constexpr float kFrame = 0.05f;

  eng::EngineHarness harness{kFrame};
  TagManager* registry = nullptr;
  DayNightCycle* cycle = nullptr;
  eng::InputSystem* input = nullptr;
  eng::GameObject* hero = nullptr;
  Hp* heroHp = nullptr;
  PlayerUpgradeManager* hub = nullptr;
  PlayerAttack* driver = nullptr;
  eng::GameObject* weaponObject = nullptr;

  HeroAttackWorld() {
    registry = harness.scene().CreateGameObject("Registry")->AddComponent<TagManager>();
    input = &eng::InputSystem::Install(harness.engine(), VOSTAMAR_SOURCE_DIR "/content/input");
    cycle = harness.scene().CreateGameObject("Cycle")->AddComponent<DayNightCycle>();
    cycle->SetEnabled(false);
    cycle->currentTimestate = DayNightCycle::Timestate::Night;
    {
      eng::ActivationBatch batch(harness.engine());
      hero = harness.scene().CreateGameObject("Hero");
      hero->AddComponent<TaggedObject>()->tags = {ETag::PlayerOwned, ETag::Player};
      heroHp = hero->AddComponent<Hp>();
      heroHp->maxHp = 100;
      heroHp->getsKnockedOutInsteadOfDying = true;
      hub = hero->AddComponent<PlayerUpgradeManager>();
      hub->hp = heroHp;
      driver = hero->AddComponent<PlayerAttack>();
      weaponObject = harness.scene().CreateGameObject("Weapon", &hero->transform());
    }
    harness.Step();
  }

  static TargetPriority Rule(std::vector<ETag> must, float range, std::vector<ETag> mayNot = {}) {
    TargetPriority r;
    r.mustHaveTags = std::move(must);
    r.mayNotHaveTags = std::move(mayNot);
    r.range = range;
    return r;
  }

  static std::shared_ptr<Weapon> MakeWeapon(float damage) {
    auto w = std::make_shared<Weapon>();
    w->directDamage.push_back({{}, damage, 1});
    return w;
  }

  /// An attack of type T on the weapon object hitting enemies within `range` for `damage`; an
  /// ability (not `basic`) is driven by the hero's PlayerAttack. `setup` runs before it starts;
  /// one frame runs.
  template <class T = ManualAttack>
  T* Attack(bool basic, float range = 5, float damage = 1, float cooldownTime = 1,
            const std::function<void(T*)>& setup = {}) {
    T* a = nullptr;
    {
      eng::ActivationBatch batch(harness.engine());
      a = weaponObject->AddComponent<T>();
      a->autoAttack = basic;
      a->cooldownTime = cooldownTime;
      a->targetPriorities = {Rule({ETag::EnemyOwned}, range)};
      a->weapon = MakeWeapon(damage);
      if (setup) setup(a);
    }
    if (!basic) driver->AssignManualAttack(a);
    harness.Step();
    return a;
  }

  /// The content folder with the game's types, for templates made in a test.
  eng::Content& Content() {
    if (!content) {
      content = &eng::Content::Install(harness.engine(), VOSTAMAR_SOURCE_DIR "/content");
      RegisterAllGameTypes(content->types());
    }
    return *content;
  }
  /// A template of one object carrying `tag`, to count its copies through the registry.
  eng::Template TaggedTemplate(const std::string& name, const std::string& tag,
                               const std::string& rotation = "[0, 0, 0]") {
    return Content().TemplateFromText(
        R"({"objects": [{"id": 1, "name": ")" + name + R"(", "rotation": )" + rotation +
            R"(, "components": [{"type": "TaggedObject", "fields": {"tags": [")" + tag +
            R"("]}}]}]})",
        name);
  }
  eng::Content* content = nullptr;

  /// A marker object for an attack's marker fields.
  eng::Transform* Marker(const char* name) {
    return &harness.scene().CreateGameObject(name)->transform();
  }

  /// A started enemy with hit points at `position`.
  Hp* Enemy(glm::vec3 position, float maxHp = 1000, std::string name = "Enemy") {
    Hp* hp = nullptr;
    {
      eng::ActivationBatch batch(harness.engine());
      eng::GameObject* go = harness.scene().CreateGameObject(std::move(name));
      go->transform().SetPosition(position);
      go->AddComponent<TaggedObject>()->tags = {ETag::EnemyOwned};
      hp = go->AddComponent<Hp>();
      hp->maxHp = maxHp;
    }
    harness.Step();
    return hp;
  }

  /// Holds "Lock Target" for one frame, then lets it go.
  void PressLock() {
    input->scripted().HoldAction("Lock Target", true);
    harness.Step();
    input->scripted().HoldAction("Lock Target", false);
    harness.Step();
  }

  void Frames(int n) { harness.Step(n); }
  void Run(float seconds) { harness.StepSeconds(seconds); }
  void Night() { cycle->currentTimestate = DayNightCycle::Timestate::Night; }
  void Day() { cycle->currentTimestate = DayNightCycle::Timestate::Day; }
};

/// Counts an attack's uses.
struct UseCounter {
  int uses = 0;
  eng::Connection connection;
  explicit UseCounter(ManualAttack* a) { connection = a->onAttack.Connect([this] { ++uses; }); }
};

}  // namespace vostamar::testing

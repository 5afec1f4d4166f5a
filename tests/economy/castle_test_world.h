#pragma once
// A small castle for the upgrade tests: the level's managers (tags, match state, choices, a
// day/night cycle whose own clock stays idle), a hero with its stat hub and the hero registry,
// build slots placed by hand at a level with one-branch steps, and a castle slot that holds the
// upgrades' branch objects under its save GUID.
#include <string>
#include <vector>

#include "combat/hp.h"
#include "core/day_night_cycle.h"
#include "core/local_gamestate.h"
#include "core/save_load/save_load_entity.h"
#include "core/tag_manager.h"
#include "core/tagged_object.h"
#include "economy/build_slot.h"
#include "economy/choice_manager.h"
#include "economy/player_upgrade_manager.h"
#include "tests/economy/hero_test_world.h"

namespace vostamar::testing {

inline BuildSlot::Upgrade OneBranchStep(int cost, int income = 0) {
  BuildSlot::Upgrade u;
  u.cost = cost;
  BuildSlot::UpgradeBranch b;
  b.choiceDetails.name = "Only";
  b.goldIncomeChange = income;
  u.upgradeBranches.push_back(b);
  return u;
}

struct CastleWorld : HeroWorld {
  DayNightCycle* cycle = nullptr;
  PlayerMovement* hero = nullptr;
  PlayerUpgradeManager* hub = nullptr;
  eng::GameObject* castle = nullptr;

  CastleWorld() {
    {
      eng::ActivationBatch batch(harness.engine());
      eng::GameObject* managers = harness.scene().CreateGameObject("Managers");
      managers->AddComponent<LocalGamestate>();
      managers->AddComponent<ChoiceManager>();
    }
    cycle = Cycle(DayNightCycle::Timestate::Day);
    cycle->SetEnabled(false);
    hero = Hero();
    hub = hero->gameObject().AddComponent<PlayerUpgradeManager>();
    hub->hp = hero->GetComponent<Hp>();
    castle = harness.scene().CreateGameObject("Castle");
    castle->AddComponent<SaveLoadEntity>()->guid = "castle";
    harness.Step();
  }

  /// A slot tagged `tag` at `position`, standing at `level` of `steps` one-branch steps.
  BuildSlot* Slot(const std::string& name, ETag tag, glm::vec3 position, int level,
                  std::vector<BuildSlot::Upgrade> steps) {
    BuildSlot* slot = nullptr;
    {
      eng::ActivationBatch batch(harness.engine());
      eng::GameObject* go = harness.scene().CreateGameObject(name);
      go->transform().SetPosition(position);
      go->AddComponent<TaggedObject>()->tags = {tag};
      slot = go->AddComponent<BuildSlot>();
      slot->buildingName = name;
      slot->startDeactivated = false;
      slot->upgrades = std::move(steps);
    }
    harness.Step();
    slot->level = level;
    slot->appliedUpgrades.assign(static_cast<size_t>(level), 0);
    return slot;
  }

  /// A branch object `name` under a branch parent of the castle, authored inactive, holding T.
  template <class T>
  T* Branch(const std::string& name, const std::string& parent = "Castle Level 3") {
    eng::GameObject* p = harness.scene().CreateGameObject(parent, &castle->transform());
    eng::GameObject* go = harness.scene().CreateGameObject(name, &p->transform());
    go->SetActive(false);
    return go->AddComponent<T>();
  }
  /// Switches the branch object on, as its slot does when the branch is chosen.
  void Buy(eng::Component* upgrade) {
    upgrade->gameObject().SetActive(true);
    harness.Step();
  }
};

}  // namespace vostamar::testing

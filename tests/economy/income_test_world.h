#pragma once
// Buildings for the income tests: a slot with its steps (each step one branch with an income
// change, or several), its interactor, its hit points on a tagged building object, and its save
// entity; dawns played by hand on the interactor (the harvest pays the slot's income, then the
// modifiers act), with the frames after each dawn that delayed changes wait for.
#include <functional>
#include <string>
#include <vector>

#include "combat/hp.h"
#include "core/save_load/match_save_load_handler.h"
#include "core/save_load/save_load_entity.h"
#include "core/tag_manager.h"
#include "core/tagged_object.h"
#include "economy/build_slot.h"
#include "economy/building_interactor.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace vostamar::testing {

struct IncomeBuilding {
  BuildSlot* slot = nullptr;
  BuildingInteractor* site = nullptr;
  Hp* hp = nullptr;
  SaveLoadEntity* save = nullptr;
  eng::GameObject* root() const { return &slot->gameObject(); }
};

/// A slot whose step i has one branch per entry of `steps[i]` (its income change). `extras`
/// adds components and children inside the creation batch; with `loadFromSave` the save entity
/// loads before the batch closes, as a level does while it is created.
inline IncomeBuilding MakeIncomeBuilding(
    eng::EngineHarness& h, const std::string& name, glm::vec3 position,
    const std::vector<std::vector<int>>& steps,
    const std::function<void(IncomeBuilding&)>& extras = {}, bool loadFromSave = false) {
  IncomeBuilding b;
  eng::ActivationBatch batch(h.engine());
  eng::GameObject* go = h.scene().CreateGameObject(name);
  go->transform().SetPosition(position);
  b.save = go->AddComponent<SaveLoadEntity>();
  b.save->guid = name;
  b.slot = go->AddComponent<BuildSlot>();
  b.slot->buildingName = name;
  b.slot->startDeactivated = false;
  for (const std::vector<int>& step : steps) {
    BuildSlot::Upgrade u;
    for (size_t i = 0; i < step.size(); ++i) {
      BuildSlot::UpgradeBranch branch;
      branch.choiceDetails.name = name + " " + std::to_string(b.slot->upgrades.size()) + "." +
                                  std::to_string(i);
      branch.goldIncomeChange = step[i];
      u.upgradeBranches.push_back(branch);
    }
    b.slot->upgrades.push_back(u);
  }
  eng::GameObject* building = h.scene().CreateGameObject(name + " Building");
  building->transform().SetParent(&go->transform(), false);
  building->AddComponent<TaggedObject>()->tags = {TagManager::ETag::PlayerOwned,
                                                  TagManager::ETag::Building};
  b.hp = building->AddComponent<Hp>();
  b.hp->maxHp = 100;
  b.hp->getsKnockedOutInsteadOfDying = true;
  b.slot->hpParent = b.hp;
  eng::GameObject* interactor = h.scene().CreateGameObject(name + " Interactor");
  interactor->transform().SetParent(&go->transform(), false);
  b.site = interactor->AddComponent<BuildingInteractor>();
  b.site->targetBuilding = b.slot;
  b.site->buildingHP = b.hp;
  b.slot->interactor = b.site;
  if (extras) extras(b);
  if (loadFromSave) b.save->ExecuteLoad();
  return b;
}

/// Plays `n` nights and dawns on the building and answers what each dawn paid (the income at
/// its harvest); the nights in `knockedOut` (0-based) bring the building down.
inline std::vector<int> PlayDawns(eng::EngineHarness& h, IncomeBuilding& b, int n,
                                  const std::vector<int>& knockedOut = {}) {
  std::vector<int> paid;
  for (int night = 0; night < n; ++night) {
    b.site->OnDusk();
    for (int k : knockedOut)
      if (k == night) b.site->OnKnockOut();
    b.site->OnDawn_BeforeSunrise();
    paid.push_back(b.slot->GoldIncome());
    b.site->OnDawn_AfterSunrise();
    h.Step(3);
  }
  return paid;
}

/// A fresh match save holding what `b` saves.
inline void SaveBuilding(IncomeBuilding& b) {
  if (!MatchSaveLoadHandler::currentSave) MatchSaveLoadHandler::currentSave = MatchSave();
  b.save->ExecuteSave();
}

}  // namespace vostamar::testing

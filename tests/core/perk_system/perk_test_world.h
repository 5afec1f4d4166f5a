/*
 * Builds catalogue items, level infos and a live pair of managers in code, so tests need no
 * content files. Items and levels are made first and placed in the managers by a set-up callback.
 */
#pragma once
// A small world with the two persistent catalogue managers, built in code.
#include <memory>
#include <string>
#include <vector>

#include "core/levels/level_progress_manager.h"
#include "core/perk_system/perk_manager.h"
#include "engine/core/engine.h"

namespace vostamar::testing {

template <class T = EquippablePerk>
std::shared_ptr<T> MakeItem(
    const std::string& name,
    Equippable::UnlockRequirement req = Equippable::UnlockRequirement::MetaLevel,
    Equippable::LevelName map = Equippable::LevelName::DefaultUnlocked) {
  auto item = std::make_shared<T>();
  item->displayName = name;
  item->SetName(name);
  item->unlockRequirement = req;
  item->requiredBeatenLevel = map;
  return item;
}

inline std::shared_ptr<LevelInfo> MakeLevel(
    const std::string& scene, int quests = 0,
    LevelInfo::ProgressionContribution c = LevelInfo::ProgressionContribution::Crowns) {
  auto info = std::make_shared<LevelInfo>();
  info->sceneName = scene;
  info->displayName = scene;
  info->contribution = c;
  info->quests.resize(static_cast<size_t>(quests));
  return info;
}

/// Owns an engine with a PerkManager and a LevelProgressManager configured before they wake.
class CatalogueWorld {
 public:
  // The callback gets both managers while they are still asleep. The batch opened here ends with
  // the constructor, and they wake then, so tables filled in the callback are ready for sorting
  // and lookup.
  template <class Setup>
  explicit CatalogueWorld(Setup setup) {
    eng::ActivationBatch batch(harness.engine());
    auto* go = harness.scene().CreateGameObject("Managers");
    perks = go->AddComponent<PerkManager>();
    levels = go->AddComponent<LevelProgressManager>();
    setup(*perks, *levels);
  }
  CatalogueWorld() : CatalogueWorld([](PerkManager&, LevelProgressManager&) {}) {}

  eng::EngineHarness harness;
  // Borrowed from the scene; stale once the Managers object is destroyed.
  PerkManager* perks = nullptr;
  LevelProgressManager* levels = nullptr;
};

}  // namespace vostamar::testing

/*
 * Builds one offer of a stage: perks and then a weapon drawn from the caller's generator, followed
 * by a preview of the nights. The preview runs the map's own wave generator on a dormant copy of
 * its spawner template, with a seed of its own, so it takes no draws from the caller's generator.
 * When no preview can be made, a warning is logged and the offer keeps its perks and weapon with
 * no waves.
 */
#include "waves/eternal_trials/map_choice.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "core/levels/level_info.h"
#include "core/levels/level_progress_manager.h"
#include "core/perk_system/perk_manager.h"
#include "engine/content/instantiate.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "waves/enemy_spawner.h"
#include "waves/eternal_trials/eternal_trials_run_manager.h"
#include "waves/eternal_trials/eternal_wave_generator.h"

namespace vostamar {

namespace {
/// Dormant copies of the spawner templates the previews ask, one per template, under an
/// inactive holder so that they never wake, register or spawn. They live as long as the scene
/// they were made in.
struct PreviewCopies {
  eng::Ref<eng::GameObject> holder;
  std::vector<std::pair<uint64_t, eng::Ref<eng::GameObject>>> copies;
};

// The static cache can outlive a scene. A holder that tests empty therefore starts it over: the
// old entries are dropped and a new holder is made. Without a running engine the result is null,
// which the caller reports as a missing spawner.
eng::GameObject* PreviewCopyOf(const eng::Template& spawnerTemplate) {
  static PreviewCopies previews;
  if (!previews.holder) {
    previews.copies.clear();
    if (!eng::Engine::Current()) return nullptr;
    eng::GameObject* holder = eng::CreateGameObject("Map Choice Previews");
    holder->SetActive(false);
    previews.holder = holder;
  }
  // An entry whose copy no longer exists is passed over, and a fresh copy is appended under the
  // same id.
  for (auto& [id, copy] : previews.copies)
    if (id == spawnerTemplate.id() && copy) return copy.get();
  eng::GameObject* copy = eng::Instantiate(spawnerTemplate, &previews.holder->transform());
  if (copy) previews.copies.emplace_back(spawnerTemplate.id(), copy);
  return copy;
}

void Preview(MapChoice& choice, const EternalTrialsRun& run) {
  auto noPreview = [&](const std::string& why) {
    eng::Log::Warning("Map choice '" + choice.mapName + "' has no preview: " + why + ".");
  };
  LevelProgressManager* levels = LevelProgressManager::instance();
  std::shared_ptr<LevelInfo> info =
      levels ? levels->GetLevelInfoFromSceneName(choice.mapName) : nullptr;
  if (!info) return noPreview("no level info");
  if (!info->enemySpawner) return noPreview("its level info names no spawner template");
  eng::GameObject* copy = PreviewCopyOf(info->enemySpawner);
  EnemySpawner* spawner = copy ? copy->GetComponent<EnemySpawner>() : nullptr;
  if (!spawner) return noPreview("its spawner template holds no spawner");
  if (!spawner->waveGeneratorScript) return noPreview("its spawner has no generator");
  int gold = spawner->goldBalanceAtStart;
  std::vector<Wave> waves = spawner->waveGeneratorScript->GenerateWaves(
      copy->GetComponentsInChildren<EnemySpawnLine>(true), info.get(), run.stage, gold,
      MapChoice::SeedForOffer(run.currentStageSeed, choice.id), -1);
  // As in the level: a generator that makes no nights leaves the authored nights and gold.
  if (waves.empty()) {
    waves = spawner->waves;
    // The gold is set back too, because a generator may have written it before giving up, as
    // Orvel's does ahead of its catalogue check.
    gold = spawner->goldBalanceAtStart;
  }
  choice.waves = std::move(waves);
  choice.goldAtStart = gold;
  for (size_t i = 0; i < choice.waves.size(); ++i) {
    WaveInfo summary = choice.waves[i].GetWaveInfo();
    summary.waveNumber = static_cast<int>(i) + 1;
    choice.waveInfos.push_back(std::move(summary));
  }
}
}  // namespace

// Adds as unsigned, where overflow wraps; a signed sum past the largest int would be undefined.
// Stage seed 100 gives offers 0, 1 and 2 the seeds 100, 101 and 102.
int MapChoice::SeedForOffer(int stageSeed, int id) {
  return static_cast<int>(static_cast<uint32_t>(stageSeed) + static_cast<uint32_t>(id));
}

MapChoice MapChoice::GenerateNewMapChoice(int numberOfPerks, const std::string& mapName,
                                          eng::SeededRandom& generator, int id) {
  MapChoice choice;
  choice.mapName = mapName;
  choice.id = id;
  const EternalTrialsRun& run = EternalTrialsRunManager::CurrentRun();
  std::vector<std::shared_ptr<EquippableWeapon>> weapons;
  std::vector<std::shared_ptr<EquippablePerk>> perks;
  if (PerkManager* pm = PerkManager::instance())
    for (const auto& item : pm->allEquippables) {
      if (auto w = std::dynamic_pointer_cast<EquippableWeapon>(item)) weapons.push_back(w);
      // Ownership is compared by pointer, so a perk counts as acquired only if the run holds the
      // same object as the manager's list.
      if (auto p = std::dynamic_pointer_cast<EquippablePerk>(item);
          p && std::find(run.acquiredPerks.begin(), run.acquiredPerks.end(), p) ==
                   run.acquiredPerks.end())
        perks.push_back(p);
    }
  // Draws without putting back: the chosen perk is erased, so the next index comes from a shorter
  // list. With five perks left, k is 0 to 4 and then 0 to 3.
  for (int i = 0; i < numberOfPerks && !perks.empty(); ++i) {
    const int k = generator.Next(0, static_cast<int32_t>(perks.size()));
    choice.containedPerks.push_back(perks[static_cast<size_t>(k)]);
    perks.erase(perks.begin() + k);
  }
  // An empty pool makes no draw, so the index range is never empty.
  if (!weapons.empty())
    choice.containedWeapon =
        weapons[static_cast<size_t>(generator.Next(0, static_cast<int32_t>(weapons.size())))];
  Preview(choice, run);
  return choice;
}

}  // namespace vostamar

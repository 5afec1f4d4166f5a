#include "waves/eternal_trials/eternal_trials_run_manager.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <limits>

#include <nlohmann/json.hpp>

#include "core/perk_system/perk_manager.h"
#include "core/save_load/save_services.h"
#include "core/scene_transition_manager.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/services/preferences.h"
#include "platform/achievement_manager.h"

namespace vostamar {

namespace {
/// A generator seeded from the clock.
int FreshRandomInt() {
  auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  eng::SeededRandom fresh(static_cast<int32_t>(ticks ^ (ticks >> 32)));
  return fresh.Next(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
}

std::vector<std::string> Names(const std::vector<std::shared_ptr<EquippablePerk>>& items) {
  std::vector<std::string> out;
  for (const auto& p : items)
    if (p) out.push_back(p->displayName);
  return out;
}
}  // namespace

void EternalTrialsRun::LoadoutToStringsForSaving() {
  acquiredPerkNamesForSaving = Names(acquiredPerks);
  disabledPerkNamesForSaving = Names(disabledPerks);
  currentWeaponNameForSaving = currentWeapon ? currentWeapon->displayName : "";
}

void EternalTrialsRun::SavedStringsToLoadout() {
  currentWeapon = nullptr;
  acquiredPerks.clear();
  disabledPerks.clear();
  PerkManager* pm = PerkManager::instance();
  if (!pm) return;
  std::vector<std::shared_ptr<EquippablePerk>> perks;
  for (const auto& e : pm->allEquippables) {
    if (auto w = std::dynamic_pointer_cast<EquippableWeapon>(e);
        w && !currentWeapon && w->displayName == currentWeaponNameForSaving)
      currentWeapon = w;
    if (auto p = std::dynamic_pointer_cast<EquippablePerk>(e)) perks.push_back(p);
  }
  auto fill = [&](const std::vector<std::string>& names,
                  std::vector<std::shared_ptr<EquippablePerk>>& into) {
    for (const auto& n : names)
      for (const auto& p : perks)
        if (p->displayName == n) {
          into.push_back(p);
          break;
        }
  };
  fill(acquiredPerkNamesForSaving, acquiredPerks);
  fill(disabledPerkNamesForSaving, disabledPerks);
}

std::string EternalTrialsRunManager::ToJson(const EternalTrialsRun& run) {
  // The item members hold only a process-local handle; readers rebuild them from the names.
  nlohmann::ordered_json j;
  j["currentStageSeed"] = run.currentStageSeed;
  j["currentMap"] = run.currentMap;
  j["stage"] = run.stage;
  j["score"] = run.score;
  j["runComplete"] = run.runComplete;
  j["inGame"] = run.inGame;
  j["inNight"] = run.inNight;
  j["acquiredPerks"] = nlohmann::json::array();
  j["disabledPerks"] = nlohmann::json::array();
  j["currentWeapon"] = nlohmann::json::object({{"instanceID", 0}});
  j["acquiredPerkNamesForSaving"] = run.acquiredPerkNamesForSaving;
  j["disabledPerkNamesForSaving"] = run.disabledPerkNamesForSaving;
  j["currentWeaponNameForSaving"] = run.currentWeaponNameForSaving;
  return j.dump();
}

EternalTrialsRun& EternalTrialsRunManager::CurrentRun() {
  if (!currentRun) {
    currentRun = TryLoadRun();
    if (!currentRun) CreateFreshRun();
  }
  return *currentRun;
}

std::optional<EternalTrialsRun> EternalTrialsRunManager::TryLoadRun() {
  freshRunSeed = eng::Preferences::GetInt(kFreshRunSeedKey, 0);
  if (freshRunSeed == 0) GenerateNewFreshRunSeed();
  try {
    const std::string path = SaveServicesFallback::GetFullSavePath(SavePath());
    if (!SaveServicesFallback::Exists(path)) return std::nullopt;
    auto j = nlohmann::json::parse(SaveServicesFallback::ReadAllText(path));
    EternalTrialsRun run;
    run.currentStageSeed = j.at("currentStageSeed").get<int>();
    run.currentMap = j.at("currentMap").get<std::string>();
    run.stage = j.at("stage").get<int>();
    run.score = j.at("score").get<int>();
    run.runComplete = j.at("runComplete").get<bool>();
    run.inGame = j.at("inGame").get<bool>();
    run.inNight = j.at("inNight").get<bool>();
    run.acquiredPerkNamesForSaving =
        j.at("acquiredPerkNamesForSaving").get<std::vector<std::string>>();
    run.disabledPerkNamesForSaving =
        j.at("disabledPerkNamesForSaving").get<std::vector<std::string>>();
    run.currentWeaponNameForSaving = j.at("currentWeaponNameForSaving").get<std::string>();
    run.SavedStringsToLoadout();
    eng::Log::Info("Eternal Trials run loaded.");
    return run;
  } catch (const std::exception&) {
    eng::Log::Error("There has been an error while trying to load the Eternal Trials Run.");
    return std::nullopt;
  }
}

void EternalTrialsRunManager::CreateFreshRun() {
  currentRun = EternalTrialsRun(mapRotation[0], freshRunSeed, 0, false);
}

bool EternalTrialsRunManager::HasOngoingRun() {
  const EternalTrialsRun& run = CurrentRun();
  return (run.stage > 0 || run.inGame) && !run.runComplete;
}

void EternalTrialsRunManager::SaveRun(EternalTrialsRun& run) {
  try {
    run.LoadoutToStringsForSaving();
    SaveServicesFallback::WriteAllText(SaveServicesFallback::GetFullSavePath(SavePath()),
                                       ToJson(run));
  } catch (const std::exception&) {
    eng::Log::Error("There has been an error while trying to save the Eternal Trials run config.");
  }
}

void EternalTrialsRunManager::GenerateNewFreshRunSeed() {
  freshRunSeed = FreshRandomInt();
  eng::Preferences::SetInt(kFreshRunSeedKey, freshRunSeed);
  if (auto* service = SaveServices::SaveServicesLocator::Instance()) service->SavePlayerPrefs();
}

void EternalTrialsRunManager::OnVictory() {
  EternalTrialsRun& run = CurrentRun();
  run.stage += 1;
  AchievementManager::UnlockEternalTrialsAchievementForBeating(run.stage);
  size_t next = 0;
  bool found = false;
  for (size_t i = 0; i < mapRotation.size(); ++i)
    if (run.currentMap == mapRotation[i]) {
      next = (i + 1) % mapRotation.size();
      found = true;
      break;
    }
  if (!found)
    eng::Log::Info("Current map not found in map rotation. Loading first map in rotation");
  run.currentMap = mapRotation[next];
  run.currentStageSeed = FreshRandomInt();
  run.inGame = false;
  run.inNight = false;
  SaveRun(run);
  GenerateNewFreshRunSeed();
}

void EternalTrialsRunManager::OnDefeat() {
  EternalTrialsRun& run = CurrentRun();
  run.runComplete = true;
  run.inGame = false;
  run.inNight = false;
  SaveRun(run);
  GenerateNewFreshRunSeed();
}

void EternalTrialsRunManager::AddScore(int amount) {
  EternalTrialsRun& run = CurrentRun();
  run.score += amount;
  SaveRun(run);
}

void EternalTrialsRunManager::LoadNextMap(EternalTrialsRun* run) {
  EternalTrialsRun& r = run ? *run : CurrentRun();
  if (PerkManager* pm = PerkManager::instance()) {
    while (!pm->currentlyEquipped.empty())
      PerkManager::SetEquipped(pm->currentlyEquipped.back(), false);
  }
  for (const auto& perk : r.acquiredPerks)
    if (std::find(r.disabledPerks.begin(), r.disabledPerks.end(), perk) == r.disabledPerks.end())
      PerkManager::SetEquipped(perk, true);
  PerkManager::SetEquipped(r.currentWeapon, true);
  if (SceneTransitionManager* stm = SceneTransitionManager::instance.get())
    stm->TransitionFromNullToLevel(r.currentMap);
}

void EternalTrialsRunManager::ResetForTesting() {
  currentRun.reset();
  freshRunSeed = 0;
}

}  // namespace vostamar

/*
 * Stores level records by scene name and finds the authored level infos that go with them. Record
 * lookups create missing entries, while info lookups only search levelInfos. Crown totals combine
 * both, counting only levels whose scene exists in the build, and that existence answer is cached
 * across all managers.
 */
#include "core/levels/level_progress_manager.h"

#include <algorithm>
#include <cctype>

#include "core/local_gamestate.h"
#include "core/scene_transition_manager.h"
#include "engine/content/fields.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"

namespace vostamar {

std::shared_ptr<LevelData> SceneNameToLevelData::Find(const std::string& sceneName) const {
  auto it = index_.find(sceneName);
  return it == index_.end() ? nullptr : valueData[it->second];
}

// The new record is stored before it is returned, so later calls for the same name share it and
// changes made by one caller are seen by the others.
std::shared_ptr<LevelData> SceneNameToLevelData::GetOrAdd(const std::string& sceneName) {
  if (auto found = Find(sceneName)) return found;
  auto data = std::make_shared<LevelData>();
  Set(sceneName, data);
  return data;
}

// A null record is replaced by an empty one, so Find returns null only for an unknown name.
// Replacing keeps the key's position; holders of the old pointer keep the old record.
void SceneNameToLevelData::Set(const std::string& sceneName, std::shared_ptr<LevelData> data) {
  if (!data) data = std::make_shared<LevelData>();
  auto it = index_.find(sceneName);
  if (it != index_.end()) {
    valueData[it->second] = std::move(data);
    return;
  }
  // The size is taken before the pushes, so it is the new entry's position: with two entries
  // stored, the third gets index 2. keyData and valueData must grow together.
  index_.emplace(sceneName, keyData.size());
  keyData.push_back(sceneName);
  valueData.push_back(std::move(data));
}

// All three go together, because index_ holds positions in the vectors. Records still held
// elsewhere stay alive but are no longer found here.
void SceneNameToLevelData::Clear() {
  keyData.clear();
  valueData.clear();
  index_.clear();
}

void LevelProgressManager::Describe(eng::Fields<LevelProgressManager>& f) {
  f.Field("levelInfos", &LevelProgressManager::levelInfos);
  f.Field("tipsShown", &LevelProgressManager::tipsShown);
}

void LevelProgressManager::Init() {
  if (eng::Engine* e = gameObject().engine()) e->scenes().DontDestroyOnLoad(gameObject());
}

// The level select and scenes accepted by StartsWithUnderscore get no record, so merely asking
// about them adds nothing to the store.
std::shared_ptr<LevelData> LevelProgressManager::GetLevelDataForScene(
    const std::string& sceneName) {
  SceneTransitionManager* stm = SceneTransitionManager::instance.get();
  // The conditional yields a temporary string, which the const reference keeps alive to the end of
  // the function.
  const std::string& levelSelect = stm ? stm->levelSelectScene : std::string(kLevelSelectScene);
  if (sceneName == levelSelect || StartsWithUnderscore(sceneName)) return nullptr;
  return sceneNameToLevelData.GetOrAdd(sceneName);
}

std::shared_ptr<LevelData> LevelProgressManager::GetLevelDataForActiveScene() {
  eng::Engine* e = eng::Engine::Current();
  eng::Scene* active = e ? e->scenes().GetActiveScene() : nullptr;
  if (!active) return nullptr;
  return GetLevelDataForScene(active->name());
}

std::shared_ptr<LevelInfo> LevelProgressManager::GetLevelInfoFromSceneName(
    const std::string& sceneName) const {
  for (const auto& info : levelInfos)
    if (info && info->sceneName == sceneName) return info;
  return nullptr;
}

// Searches every loaded scene, not just the active one, since a level may be loaded beside others.
// The first scene with an info wins.
std::shared_ptr<LevelInfo> LevelProgressManager::GetLevelInfoFromCurrentSceneName() const {
  eng::Engine* e = eng::Engine::Current();
  if (!e) return nullptr;
  eng::SceneManager& scenes = e->scenes();
  for (int i = 0; i < scenes.sceneCount(); ++i) {
    eng::Scene* s = scenes.GetSceneAt(i);
    if (!s) continue;
    if (auto info = GetLevelInfoFromSceneName(s->name())) return info;
  }
  return nullptr;
}

// A function-local static, so the cache is shared by all callers and lasts until cleared. A scene
// that becomes available later is still reported missing until then.
std::unordered_map<std::string, bool>& LevelProgressManager::sceneExistsCache() {
  static std::unordered_map<std::string, bool> cache;
  return cache;
}

void LevelProgressManager::ClearSceneExistsCache() { sceneExistsCache().clear(); }

namespace {
bool EqualsIgnoreCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The cast matters: tolower is undefined for negative char values other than EOF.
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}
}  // namespace

bool LevelProgressManager::SceneExists(const std::string& sceneName) {
  auto& cache = sceneExistsCache();
  if (auto it = cache.find(sceneName); it != cache.end()) return it->second;
  eng::Engine* e = eng::Engine::Current();
  eng::SceneSource* source = e ? e->scenes().source() : nullptr;
  // Without the build's scene list there is no answer worth keeping.
  if (!source) return false;
  bool exists = false;
  // The list has no count here; an empty name marks its end.
  for (int i = 0;; ++i) {
    std::string name = source->NameAtBuildIndex(i);
    if (name.empty()) break;
    if (EqualsIgnoreCase(name, sceneName)) {
      // The build list may name maps not made yet: only one with its file is there to play.
      exists = source->IsBuilt(name);
      break;
    }
  }
  // Stored under the spelling that was asked for, so another casing of the same name is looked up
  // once more. Misses are cached too.
  cache.emplace(sceneName, exists);
  return exists;
}

// -1 means no level infos are set, as distinct from 0 crowns. Two existing Crowns levels with 3
// and 4 quests plus a Stars level with 2 give 7.
int LevelProgressManager::CrownsAvailabe() const {
  if (levelInfos.empty()) return -1;
  int total = 0;
  for (const auto& info : levelInfos)
    if (info && info->contribution == LevelInfo::ProgressionContribution::Crowns &&
        SceneExists(info->sceneName))
      total += info->QuestsTotal();
  return total;
}

// Uses the same filter as CrownsAvailabe, so the achieved count cannot exceed the available one.
int LevelProgressManager::CrownsAchieved() const {
  if (levelInfos.empty()) return -1;
  int total = 0;
  for (const auto& info : levelInfos)
    if (info && info->contribution == LevelInfo::ProgressionContribution::Crowns &&
        SceneExists(info->sceneName))
      total += info->QuestsComplete();
  return total;
}

// The game mode is checked first, so an eternal trial unlocks everything even when no loaded scene
// has an info.
bool LevelProgressManager::AreAllBuildOptionsUnlockedInThisLevel() const {
  if (LocalGamestate::SelectedGameMode() == LocalGamestate::GameMode::EternalTrial) return true;
  auto info = GetLevelInfoFromCurrentSceneName();
  return info && info->allBuildingChoicesUnlocked;
}

}  // namespace vostamar

#pragma once
// The persistent keeper of the level catalogue and of the player's record of every level, keyed
// by scene name in the order the records were first asked for.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/levels/level_data.h"
#include "core/levels/level_info.h"
#include "core/utils/mono_singleton.h"
#include "engine/content/fields_fwd.h"

namespace vostamar {

/// Scene name to record, kept as parallel key and value lists so the order of first use is the
/// order of every walk (the profile save writes records in that order).
class SceneNameToLevelData {
 public:
  /// The record of a name, or none.
  std::shared_ptr<LevelData> Find(const std::string& sceneName) const;
  /// The record of a name, created empty when absent.
  std::shared_ptr<LevelData> GetOrAdd(const std::string& sceneName);
  /// Replaces (or adds) the record of a name.
  void Set(const std::string& sceneName, std::shared_ptr<LevelData> data);
  void Clear();
  size_t size() const { return keyData.size(); }
  const std::vector<std::string>& keys() const { return keyData; }
  const std::vector<std::shared_ptr<LevelData>>& values() const { return valueData; }

 private:
  std::vector<std::string> keyData;
  std::vector<std::shared_ptr<LevelData>> valueData;
  std::unordered_map<std::string, size_t> index_;
};

class LevelProgressManager : public MonoSingleton<LevelProgressManager> {
 public:
  /// The live manager, or none (never searches the scenes).
  static LevelProgressManager* instance() { return HasInstance() ? Instance() : nullptr; }

  std::vector<std::shared_ptr<LevelInfo>> levelInfos;   ///< The catalogue of levels.
  vostamar::SceneNameToLevelData sceneNameToLevelData;  ///< Record of every level scene asked for.
  std::vector<std::string> tipsShown;                   ///< Identifiers of the tips already shown.
  int eternalTrialsHighscore = 0;  ///< Best Eternal Trials score (stored with the profile).

  static void Describe(eng::Fields<LevelProgressManager>& f);
  const char* typeName() const override { return "LevelProgressManager"; }
  void Init() override;

  int EternalTrialsHighscore() const { return eternalTrialsHighscore; }
  void SetEternalTrialsHighscore(int value) { eternalTrialsHighscore = value; }
  vostamar::SceneNameToLevelData& SceneNameToLevelData() { return sceneNameToLevelData; }

  /// None for the level-select scene and names starting with "_"; otherwise the stored record,
  /// created empty on first request.
  std::shared_ptr<LevelData> GetLevelDataForScene(const std::string& sceneName);
  std::shared_ptr<LevelData> GetLevelDataForActiveScene();
  std::shared_ptr<LevelInfo> GetLevelInfoFromSceneName(const std::string& sceneName) const;
  /// The level of the first loaded scene (in load order) that the catalogue knows.
  std::shared_ptr<LevelInfo> GetLevelInfoFromCurrentSceneName() const;
  static bool StartsWithUnderscore(const std::string& input) {
    return !input.empty() && input[0] == '_';
  }
  /// Whether the build list names the scene (ignoring case) and its file is there; cached per
  /// name.
  static bool SceneExists(const std::string& sceneName);
  /// Forgets the cached answers (for tests that swap the build's scene list).
  static void ClearSceneExistsCache();
  int CrownsAvailabe() const;
  int CrownsAchieved() const;
  bool AreAllBuildOptionsUnlockedInThisLevel() const;

  /// The level-select scene while no transition manager names it; it never gets a record.
  static constexpr const char* kLevelSelectScene = "_LevelSelect";

 private:
  static std::unordered_map<std::string, bool>& sceneExistsCache();
};

}  // namespace vostamar

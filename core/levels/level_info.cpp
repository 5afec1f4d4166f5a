/*
 * Describes a level and answers questions about its progress. The answers are not stored here:
 * each query fetches the record filed under sceneName from the progress manager, so they follow
 * the record as it changes. Texts are translated on request from keys built out of displayName or
 * sceneName.
 */
#include "core/levels/level_info.h"

#include "core/levels/level_progress_manager.h"
#include "core/perk_system/equippable.h"
#include "engine/content/fields.h"
#include "ui/balancing/text_translator.h"

namespace vostamar {

void LevelInfo::Describe(eng::Fields<LevelInfo>& f) {
  f.Field("challengeName", &LevelInfo::challengeName);
  f.Field("sceneName", &LevelInfo::sceneName);
  f.Field("displayName", &LevelInfo::displayName);
  f.Field("useSubtitle", &LevelInfo::useSubtitle);
  f.Field("useModeDescription", &LevelInfo::useModeDescription);
  f.Field("allBuildingChoicesUnlocked", &LevelInfo::allBuildingChoicesUnlocked);
  f.Field("ignoreSaves", &LevelInfo::ignoreSaves);
  f.Field("contribution", &LevelInfo::contribution);
  f.Field("unlockRequirement", &LevelInfo::unlockRequirement);
  f.Field("enemySpawner", &LevelInfo::enemySpawner);
  f.Field("quests", &LevelInfo::quests);
  f.Field("fixedLoadout", &LevelInfo::fixedLoadout);
  f.Field("maxPerkCount", &LevelInfo::maxPerkCount);
  f.Field("virtualBuildings", &LevelInfo::virtualBuildings);
}

// Asking can create the record: the manager adds an empty one for a scene it has not met. Null
// also comes back for scenes the manager refuses, so callers check it.
std::shared_ptr<vostamar::LevelData> LevelInfo::LevelData() const {
  LevelProgressManager* lpm = LevelProgressManager::instance();
  return lpm ? lpm->GetLevelDataForScene(sceneName) : nullptr;
}

bool LevelInfo::Beaten() const {
  auto data = LevelData();
  return data && data->beatenBest;
}

// Counted afresh on each call against the current record; with two of three quests passing
// CheckBeaten it returns 2, and without a record 0.
int LevelInfo::QuestsComplete() const {
  auto data = LevelData();
  if (!data) return 0;
  int complete = 0;
  for (const Quest& q : quests)
    if (q.CheckBeaten(*data)) ++complete;
  return complete;
}

std::string LevelInfo::LocalizedDisplayName() const {
  return TextTranslator::Translate("Map Name/" + displayName);
}

std::string LevelInfo::displaySubtitle() const {
  return useSubtitle ? TextTranslator::Translate("Map/" + sceneName) : std::string();
}

std::string LevelInfo::displayModeDescription() const {
  return useModeDescription ? TextTranslator::Translate("Map Description/" + sceneName) : std::string();
}

}  // namespace vostamar

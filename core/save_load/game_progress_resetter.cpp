/*
 * Puts the game back to its starting state while keeping a copy of the old files. The order
 * carries the guarantee: files are copied into a folder inside the save folder, the originals are
 * deleted only after the last copy has succeeded, and then the cloud variables and the managers'
 * progress in memory are reset. A failure while copying ends the reset before anything has been
 * deleted.
 */
#include "core/save_load/game_progress_resetter.h"

#include <algorithm>
#include <ctime>

#include "core/levels/level_progress_manager.h"
#include "core/perk_system/perk_manager.h"
#include "core/save_load/cloud_save_manager.h"
#include "core/save_load/match_save_load_handler.h"
#include "core/save_load/save_load_manager.h"
#include "core/save_load/save_services.h"
#include "core/scene_transition_manager.h"
#include "engine/core/log.h"
#include "engine/platform/cloud_save.h"
#include "progression/wardrobe/wardrobe_player.h"

namespace vostamar {
namespace fs = std::filesystem;

fs::path GameProgressResetter::savegameDirectoryPath() { return PersistentDataPath(); }

std::string GameProgressResetter::GetTimestamp() {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  // The text is 8 digits, an underscore and 6 digits, so 15 characters and the terminator fit
  // easily.
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d_%H%M%S", &local);
  return buf;
}

// Names are compared exactly. A file listed here is neither copied nor deleted by the reset.
std::vector<std::string> GameProgressResetter::GetFileNamesToSkip() {
  return {"ControlsConfig_v2.json", "ControlsConfig_v2.json.bak"};
}

// The reset goes by the folder's listing, not by these names, so a file missing here is still
// backed up.
std::vector<std::string> GameProgressResetter::GetFileNamesToBackUp() {
  std::vector<std::string> names;
  SaveLoadManager* s = SaveLoadManager::instance();
  names.push_back(s ? s->SaveFileName() : "VostaSave.sav");
  names.push_back("EternalTrials_V4.json");
  names.push_back("ET_CurrentLevel.json");
  if (LevelProgressManager* levels = LevelProgressManager::instance())
    for (const auto& info : levels->levelInfos)
      if (info) names.push_back(info->sceneName + ".json");
  return names;
}

bool GameProgressResetter::ResetAndBackupAllGameProgress() {
  const fs::path folder = savegameDirectoryPath();
  const fs::path backup = folder / (std::string(kBackupFolderPrefix) + GetTimestamp());
  const auto skip = GetFileNamesToSkip();

  // 1. Copy every file aside first; only a complete backup lets the reset go on.
  std::error_code ec;
  fs::create_directories(backup, ec);
  if (ec) {
    eng::Log::Error("The progress reset could not create its backup folder " + backup.string() +
                    ": " + ec.message());
    return false;
  }
  // Sources are only collected during the copy loop. Deleting them there would leave the folder
  // half emptied if a later copy failed.
  std::vector<fs::path> toMove;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    // This also passes over the backup folders, the new one included, since they lie in the folder
    // being listed.
    if (!entry.is_regular_file()) continue;
    const std::string name = entry.path().filename().string();
    if (std::find(skip.begin(), skip.end(), name) != skip.end()) continue;
    std::error_code copyEc;
    fs::copy_file(entry.path(), backup / name, fs::copy_options::overwrite_existing, copyEc);
    if (copyEc) {
      eng::Log::Error("The following file could not be copied or deleted: " + backup.string() +
                      "/" + name + " because: " + copyEc.message());
      // The originals are all still in place here, so dropping the partial backup loses nothing.
      fs::remove_all(backup, ec);
      return false;
    }
    toMove.push_back(entry.path());
  }
  for (const fs::path& p : toMove) {
    std::error_code rmEc;
    // A file that cannot be deleted is logged and stays behind; its copy exists, so the reset goes
    // on and still returns true.
    fs::remove(p, rmEc);
    if (rmEc)
      eng::Log::Error("The following file could not be copied or deleted: " + backup.string() +
                      "/" + p.filename().string() + " because: " + rmEc.message());
  }

  // 2. The cloud copy, once the local files are safe.
  CloudSaveManager::DeclareVariables();
  eng::CloudSave& cloud = eng::CloudSave::Instance();
  // The variables were declared just above, so their defaults are known even if no
  // CloudSaveManager has woken yet.
  cloud.ResetToDefault("VostaSave");
  cloud.ResetToDefault("PerkLevel");
  cloud.ResetToDefault("PerkXP");
  cloud.Save();

  // 3. What memory holds.
  if (LevelProgressManager* levels = LevelProgressManager::instance())
    levels->SceneNameToLevelData().Clear();
  // Drops the match save in memory too; otherwise a later SaveRun could write the old progress
  // back.
  MatchSaveLoadHandler::SetToTutorialMap();
  WardrobePlayer::DeleteWardrobeFromPlayerPrefs();
  // Comes after the wardrobe is deleted, so that the saved preferences already lack it.
  if (auto* service = SaveServices::SaveServicesLocator::Instance()) service->SavePlayerPrefs();
  if (PerkManager* perks = PerkManager::instance()) {
    PerkManager::ClearAllEquipped();
    perks->xp = 0;
    perks->level = 1;
  }
  if (SceneTransitionManager* t = SceneTransitionManager::instance.get()) {
    if (t->CurrentSceneState() != SceneTransitionManager::SceneState::MainMenu)
      t->TransitionToMainMenu();
  }
  return true;
}

}  // namespace vostamar

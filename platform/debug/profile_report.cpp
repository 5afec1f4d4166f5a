/*
 * Turns the state held by the level-progress and perk managers into text, and can first drive the
 * engine to the point where that state exists. Read steps frames until the managers and an active
 * UI frame are there, then hands over to Lines. Lines runs no frames itself, so called alone it
 * reports whatever the managers hold at that moment.
 */
#include "platform/debug/profile_report.h"

#include "core/levels/level_data.h"
#include "core/levels/level_info.h"
#include "core/levels/level_progress_manager.h"
#include "core/perk_system/equippable.h"
#include "core/perk_system/perk_manager.h"
#include "core/save_load/save_load_manager.h"
#include "engine/core/engine.h"
#include "ui/ui_frame.h"
#include "ui/ui_frame_manager.h"

namespace vostamar {

std::vector<std::string> ProfileReport::Lines() {
  LevelProgressManager* levels = LevelProgressManager::instance();
  PerkManager* perks = PerkManager::instance();
  if (!levels || !perks) return {"no profile: the catalogue managers are not loaded"};
  std::vector<std::string> out;
  for (const auto& info : levels->levelInfos) {
    // The null test comes first because the later ones dereference info.
    if (!info || info->sceneName.empty() || !LevelProgressManager::SceneExists(info->sceneName))
      continue;
    std::string line = "level " + info->sceneName + ": ";
    if (!info->Unlocked()) {
      out.push_back(line + "locked");
      continue;
    }
    const std::shared_ptr<LevelData> data = info->LevelData();
    line += info->Beaten() ? "beaten" : "unlocked";
    // A level without data still gets its line, with a best of 0.
    line += ", best " + std::to_string(data ? data->highscoreBest : 0);
    line += ", quests " + std::to_string(info->QuestsComplete()) + "/" +
            std::to_string(info->QuestsTotal());
    out.push_back(line);
  }
  out.push_back("crowns " + std::to_string(levels->CrownsAchieved()) + "/" +
                std::to_string(levels->CrownsAvailabe()));
  out.push_back("meta level " + std::to_string(perks->level) + ", xp " + std::to_string(perks->xp));
  for (const PerkManager::ItemRef& item : perks->allEquippables)
    if (item)
      out.push_back("item " + item->displayName + ": " + (item->IsUnlocked() ? "unlocked" : "locked"));
  return out;
}

bool ProfileReport::Read(eng::Engine& engine, std::vector<std::string>& lines, std::string& error,
                         float seconds) {
  constexpr float kStep = 1.0f / 60.0f;
  // The profile is read when the save manager starts, before the title opens; a new save folder
  // has none to read, and the game plays on the managers' defaults.
  auto loaded = [] {
    // The order matters: the UI manager's instance is tested before ActiveFrame is called on it.
    return SaveLoadManager::instance() && LevelProgressManager::instance() &&
           PerkManager::instance() && UIFrameManager::instance &&
           UIFrameManager::instance->ActiveFrame();
  };
  // Time is counted in fixed steps, not by the clock: 30 seconds are about 1800 frames, however
  // fast they run.
  for (float t = 0; t < seconds && !loaded() && !engine.application().quitRequested(); t += kStep)
    engine.RunFrame(kStep);
  // The loop also ends on timeout or a quit request, so the condition is asked again.
  if (!loaded()) {
    error = "the start-up did not read the profile in " + std::to_string(static_cast<int>(seconds)) +
            " s";
    return false;
  }
  lines = Lines();
  return true;
}

}  // namespace vostamar

#include "platform/map_achievements.h"

#include "core/levels/level_progress_manager.h"
#include "core/perk_system/perk_manager.h"
#include "platform/achievement_manager.h"

namespace vostamar {

void MapAchievements::Start() { StartCoroutine(GrantAfterTwoFrames()); }

eng::Coroutine MapAchievements::GrantAfterTwoFrames() {
  // The persistent managers and the profile are ready by then.
  co_await eng::NextFrame();
  co_await eng::NextFrame();
  if (LevelProgressManager* levels = LevelProgressManager::instance())
    AchievementManager::GiveCrownsAchievement(levels->CrownsAchieved());
  PerkManager* perks = PerkManager::instance();
  // No equippables means the data is missing, not that everything is unlocked.
  if (!perks || perks->allEquippables.empty()) co_return;
  for (const auto& item : perks->allEquippables)
    if (!item || !item->IsUnlocked()) co_return;
  AchievementManager::UnlockAchievement(Achievements::MAXLEVEL_REACHED);
}

}  // namespace vostamar

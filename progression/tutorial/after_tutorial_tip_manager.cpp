#include "progression/tutorial/after_tutorial_tip_manager.h"

#include <algorithm>

#include "core/save_load/save_load_manager.h"

namespace vostamar {

eng::Ref<AfterTutorialTipManager> AfterTutorialTipManager::instance;

void AfterTutorialTipManager::Start() {
  if (DayNightCycle::instance) {
    DayNightCycle::instance->RegisterDaytimeSensitiveObject(this);
    registered_ = true;
  }
}

void AfterTutorialTipManager::OnDestroy() {
  if (registered_ && DayNightCycle::instance)
    DayNightCycle::instance->UnregisterDaytimeSensitiveObject(this);
  registered_ = false;
}

void AfterTutorialTipManager::OnDusk() {
  if (SaveLoadManager* save = SaveLoadManager::instance()) save->SaveGame();
}

void AfterTutorialTipManager::AddPostTutorialTipAsComplete(const std::string& tipKey) {
  if (!instance) return;
  auto& tips = instance->shownTips;
  if (std::find(tips.begin(), tips.end(), tipKey) == tips.end()) tips.push_back(tipKey);
}

}  // namespace vostamar

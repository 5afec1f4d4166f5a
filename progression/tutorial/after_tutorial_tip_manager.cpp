#include "progression/tutorial/after_tutorial_tip_manager.h"

#include <algorithm>

namespace vostamar {

AfterTutorialTipManager* AfterTutorialTipManager::instance = nullptr;

void AfterTutorialTipManager::AddPostTutorialTipAsComplete(const std::string& tipKey) {
  if (!instance) return;
  auto& tips = instance->shownTips;
  if (std::find(tips.begin(), tips.end(), tipKey) == tips.end()) tips.push_back(tipKey);
}

}  // namespace vostamar

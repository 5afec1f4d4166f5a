#include "progression/tutorial/tutorial_manager.h"

namespace vostamar {
TutorialManager* TutorialManager::instance = nullptr;
TooltipManager* TooltipManager::instance = nullptr;
}  // namespace vostamar

#include "progression/tutorial/tutorial_manager.h"

namespace vostamar {
eng::Ref<TutorialManager> TutorialManager::instance;
eng::Ref<TooltipManager> TooltipManager::instance;
}  // namespace vostamar

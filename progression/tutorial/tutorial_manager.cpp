#include "progression/tutorial/tutorial_manager.h"

namespace vostamar {
eng::Ref<TutorialManager> TutorialManager::instance;
}  // namespace vostamar

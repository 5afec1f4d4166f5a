#include "progression/tutorial/tooltip_manager.h"

namespace vostamar {

eng::Ref<TooltipManager> TooltipManager::instance;

}  // namespace vostamar

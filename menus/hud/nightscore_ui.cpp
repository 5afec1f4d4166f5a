#include "menus/hud/nightscore_ui.h"

namespace vostamar {
NightscoreUI* NightscoreUI::instance = nullptr;
}  // namespace vostamar

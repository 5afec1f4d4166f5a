#include "menus/hud/nightscore_ui.h"

namespace vostamar {
eng::Ref<NightscoreUI> NightscoreUI::instance;
}  // namespace vostamar

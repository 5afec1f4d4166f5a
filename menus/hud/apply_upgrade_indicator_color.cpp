/*
 * Copies the scheme's colour once, at start, to the graphic on the same object; a scheme chosen
 * later does not reach the marker through this code.
 */
#include "menus/hud/apply_upgrade_indicator_color.h"

#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"
#include "presentation/color_management/color_and_light_manager.h"

namespace vostamar {

void ApplyUpgradeIndicatorColor::Start() {
  const Colorscheme* scheme = ColorAndLightManager::currentColorscheme.get();
  eng::Graphic* shape = GetComponent<eng::Graphic>();
  if (scheme && shape) shape->SetColor(scheme->upgradeInteractorColor);
}

}  // namespace vostamar

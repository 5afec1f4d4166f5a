/*
 * Registers the menu reference and the colorscheme list as named fields; the component's mute,
 * selection and registration state is not registered.
 */
#include "platform/debug/cheat_menu_bootstrap.h"

#include "engine/content/fields.h"
#include "platform/debug/cheat_menu_imgui.h"
#include "presentation/color_management/color_and_light_manager.h"

namespace vostamar {

void CheatMenuBootstrap::Describe(eng::Fields<CheatMenuBootstrap>& f) {
  f.Field("menu", &CheatMenuBootstrap::menu);
  f.Field("allColorschemes", &CheatMenuBootstrap::allColorschemes);
}

}  // namespace vostamar

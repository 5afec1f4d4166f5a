#include "menus/register_types.h"

#include "engine/content/type_registry.h"
#include "menus/hud/nightscore_ui.h"

namespace vostamar {

void RegisterMenusTypes(eng::TypeRegistry& r) { r.Component<NightscoreUI>("NightscoreUI"); }

}  // namespace vostamar

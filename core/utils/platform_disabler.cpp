/*
 * Each component checks the current platform once, in Awake, and sets its active or enabled state
 * from the result.
 */
#include "core/utils/platform_disabler.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace vostamar {

void PlatformDisabler::Awake() {
  if (disallowedPlatforms.empty()) return;
  const eng::RuntimePlatform here = eng::CurrentPlatform();
  // Without a match the object keeps the state it already has.
  if (std::find(disallowedPlatforms.begin(), disallowedPlatforms.end(), here) ==
      disallowedPlatforms.end())
    return;
  if (disableComponentOnly)
    SetEnabled(false);
  else
    gameObject().SetActive(false);
}

void SetStateWhenMacOSX::Awake() {
  const bool active =
      eng::CurrentPlatform() == eng::RuntimePlatform::MacOS ? activeOnMacOSX : activeElsewhere;
  gameObject().SetActive(active);
}

}  // namespace vostamar

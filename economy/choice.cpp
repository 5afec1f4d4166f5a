/*
 * Exposes a choice record's fields by name and tests its unlock requirement.
 */
#include "economy/choice.h"

#include "core/levels/level_progress_manager.h"
#include "core/perk_system/equippable.h"
#include "engine/content/fields.h"
#include "engine/ui/sprite.h"

namespace vostamar {

void Choice::Describe(eng::Fields<Choice>& f) {
  f.Field("disabledInThisMode", &Choice::disabledInThisMode);
  f.Field("name", &Choice::name);
  f.Field("tooltip", &Choice::tooltip);
  f.Field("icon", &Choice::icon);
  f.Field("altIcon", &Choice::altIcon);
  f.Field("requiresUnlocked", &Choice::requiresUnlocked);
  f.Field("hasArachnophobiaMode", &Choice::hasArachnophobiaMode);
}

bool Choice::CanBePicked() const {
  // The level-wide unlock is tested first and makes the required item irrelevant. Without a level
  // manager the item alone decides. disabledInThisMode is not tested here; Locked() adds it.
  if (LevelProgressManager* levels = LevelProgressManager::instance();
      levels && levels->AreAllBuildOptionsUnlockedInThisLevel())
    return true;
  return !requiresUnlocked || requiresUnlocked->IsUnlocked();
}

}  // namespace vostamar

#pragma once
// Builds the demo level's tower slots as a free build would: each active tower slot takes every
// step along its first branches (no payment, no choice). For the end-to-end tests whose nights
// need the towers standing.
#include <string>

#include "economy/build_slot.h"
#include "engine/core/game_object.h"

namespace vostamar::testing {

/// Steps taken over all active slots named `buildingName`.
inline int BuildEverySlotOf(const std::string& buildingName) {
  int steps = 0;
  for (BuildSlot* s : eng::FindObjectsOfType<BuildSlot>()) {
    if (s->buildingName != buildingName || !s->gameObject().activeInHierarchy()) continue;
    for (int guard = 0; s->CanBeUpgraded() && guard < 16; ++guard) {
      s->ForceManualUpgradeWithoutFeedbackEffects(0);
      ++steps;
    }
  }
  return steps;
}

}  // namespace vostamar::testing

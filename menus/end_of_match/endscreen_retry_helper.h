#pragma once
// The retry choices of a lost match: restart at once on a map without match saves, start the
// level afresh, or go back to the last saved dawn with the loadout of that save.
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"

namespace vostamar {

class EndscreenRetryHelper : public eng::Behaviour {
 public:
  /// On a map without match saves (the first-run map): closes the frames and restarts at once.
  void InstantRestartIfInSaveForbiddenMap();
  /// Ignores the match save on the next load and lets the player pick a loadout in the level;
  /// while the game has no such pick, the level restarts afresh with the current loadout.
  void FreshStart();
  /// From the second night on, keeps the match save and re-equips its loadout; then restarts,
  /// which loads the save of the last dawn.
  void RestartLastDay();

  static void Describe(eng::Fields<EndscreenRetryHelper>& f);
  const char* typeName() const override { return "EndscreenRetryHelper"; }
};

}  // namespace vostamar

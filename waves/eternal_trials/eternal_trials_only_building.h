#pragma once
// A build option that exists only in Eternal Trials: in any other mode it removes its whole
// object at start.
#include "engine/content/fields_fwd.h"
#include "progression/perks/perk_destroy_game_object_modifyer.h"

namespace vostamar {

class EternalTrialsOnlyBuilding : public PerkDestroyGameObjectModifyer {
 public:
  static void Describe(eng::Fields<EternalTrialsOnlyBuilding>& f);
  const char* typeName() const override { return "EternalTrialsOnlyBuilding"; }

  /// True when the selected game mode is not Eternal Trials.
  bool IsGoingToBeDestroyed() const override;
  void Start() override;
};

}  // namespace vostamar

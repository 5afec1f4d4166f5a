#pragma once
// The hero's way into a build slot: harvest by day, hold-to-pay upgrades. This first version
// holds the night's knock-out mark that the match score reads; harvest and payment join it with
// the hero's subsystem.
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"

namespace vostamar {

class BuildingInteractor : public eng::Behaviour {
 public:
  bool knockedOutTonight = false;  ///< The building went down since the last dusk.

  static void Describe(eng::Fields<BuildingInteractor>& f);
  bool KnockedOutTonight() const { return knockedOutTonight; }
  /// Marks the building as down for tonight (no harvest at the next dawn).
  virtual void OnKnockOut() { knockedOutTonight = true; }
  const char* typeName() const override { return "BuildingInteractor"; }
};

}  // namespace vostamar

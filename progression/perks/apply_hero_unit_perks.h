#pragma once
// The stronger heroes perk, on the player's hero units: at start they get more health and hit
// harder, and stand at full health.
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"

namespace vostamar {

class ApplyHeroUnitPerks : public eng::Behaviour {
 public:
  static void Describe(eng::Fields<ApplyHeroUnitPerks>& f);
  const char* typeName() const override { return "ApplyHeroUnitPerks"; }
  void Start() override;
};

}  // namespace vostamar

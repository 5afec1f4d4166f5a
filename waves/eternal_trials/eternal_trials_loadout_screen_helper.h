#pragma once
// The Eternal Trials loadout frame's Play: the current run's map is loaded with the run's perks
// and weapon.
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"

namespace vostamar {

class EternalTrialsLoadoutScreenHelper : public eng::Behaviour {
 public:
  void Play();
  static void Describe(eng::Fields<EternalTrialsLoadoutScreenHelper>& f);
  const char* typeName() const override { return "EternalTrialsLoadoutScreenHelper"; }
};

}  // namespace vostamar

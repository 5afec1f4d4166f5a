#pragma once
// A perk effect on harvests: when it starts and the perk is equipped, a building knocked out at
// night still yields its harvest at the next dawn. Then it removes itself.
#include <memory>
#include <vector>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace vostamar {

class BuildingInteractor;
class Equippable;

class PerkRemoveDestroyedAtNightTag : public eng::Behaviour {
 public:
  std::shared_ptr<Equippable> perkRequirement;      ///< The perk tested.
  eng::Ref<BuildingInteractor> buildingInteractor;  ///< The building's interactor (authored).

  static void Describe(eng::Fields<PerkRemoveDestroyedAtNightTag>& f);
  const char* typeName() const override { return "PerkRemoveDestroyedAtNightTag"; }
  void Start() override;
};

}  // namespace vostamar

#pragma once
// A perk effect on a unit's pace: when it starts and the perk is equipped, the unit's movement
// speed grows by the factor, once; then it removes itself.
#include <memory>
#include <vector>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace vostamar {

class Equippable;
class PathfindMovementPlayerunit;

class PerkSpeedModifyer : public eng::Behaviour {
 public:
  std::shared_ptr<Equippable> requiredPerk;               ///< The perk tested.
  float speedMultiplyer = 1;                              ///< Factor on the movement speed (1).
  eng::Ref<PathfindMovementPlayerunit> pathfindMovement;  ///< Optional; none skips the patch.

  static void Describe(eng::Fields<PerkSpeedModifyer>& f);
  const char* typeName() const override { return "PerkSpeedModifyer"; }
  void Start() override;
};

}  // namespace vostamar

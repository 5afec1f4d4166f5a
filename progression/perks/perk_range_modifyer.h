#pragma once
// A perk effect on a tower's or a unit's attack: when its object starts and the perk is
// equipped, every target rule's range (and a unit's keep-away distance) grows by its factor, once;
// then the component removes itself. A range preview of weapons not started yet asks IsActive
// and takes the factor itself.
#include <memory>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace vostamar {

class AutoAttack;
class Equippable;
class PathfindMovementPlayerunit;

class PerkRangeModifyer : public eng::Behaviour {
 public:
  std::shared_ptr<Equippable> requiredPerk;  ///< The perk tested.
  float rangeMultiplyer = 1;                 ///< Factor on the ranges (1).
  eng::Ref<AutoAttack> autoAttack;           ///< The attack whose ranges grow; none: the object's.
  eng::Ref<PathfindMovementPlayerunit> pathfindMovement;  ///< Optional.

  static void Describe(eng::Fields<PerkRangeModifyer>& f);
  /// The perk is equipped.
  bool IsActive() const;
  void Start() override;
  const char* typeName() const override { return "PerkRangeModifyer"; }
};

}  // namespace vostamar

#pragma once
// A perk effect on a slot's upgrade gate: when it starts and the perk is equipped, the slot may
// be upgraded whatever its root building's level. Then it removes itself.
#include <memory>
#include <vector>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace vostamar {

class BuildSlot;
class Equippable;

class PerkUnrestrictedUpgrading : public eng::Behaviour {
 public:
  std::shared_ptr<Equippable> requiredEquippable;  ///< The perk tested.
  eng::Ref<BuildSlot> buildSlot;                   ///< The slot patched (authored).

  static void Describe(eng::Fields<PerkUnrestrictedUpgrading>& f);
  const char* typeName() const override { return "PerkUnrestrictedUpgrading"; }
  void Start() override;
};

}  // namespace vostamar

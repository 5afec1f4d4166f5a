#pragma once
// A perk effect that takes an object out of the player's side: when it starts and the perk is
// equipped, the first active tag carrier in the object and below it loses PlayerOwned, so
// enemies no longer attack it. Then it removes itself.
#include <memory>
#include <vector>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace vostamar {

class Equippable;

class PerkIndestructible : public eng::Behaviour {
 public:
  std::shared_ptr<Equippable> indestructiblePerk;  ///< The perk tested.

  static void Describe(eng::Fields<PerkIndestructible>& f);
  const char* typeName() const override { return "PerkIndestructible"; }
  void Start() override;
};

}  // namespace vostamar

#pragma once
// The ancient shrine perk, on a shrine's slot: when the match starts the shrine is built for
// the hero and needs more experience to activate.
#include <memory>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace vostamar {

class BuildSlot;
class Equippable;
class Shrine;

class AncientShrinePerk : public eng::Behaviour {
 public:
  std::shared_ptr<Equippable> requiredPerk;  ///< The perk tested.
  eng::Ref<BuildSlot> buildSlot;             ///< The shrine's slot (authored).
  eng::Ref<Shrine> shrine;                   ///< The shrine (authored).
  float xpRequirementMulti = 2;              ///< Factor on the shrine's experience need (2).

  static void Describe(eng::Fields<AncientShrinePerk>& f);
  const char* typeName() const override { return "AncientShrinePerk"; }
  void Start() override;
};

}  // namespace vostamar

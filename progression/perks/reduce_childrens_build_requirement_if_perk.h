#pragma once
// A perk effect on a slot's dependents: at its first frame, when the perk is equipped, every
// slot this slot activates directly needs one level less of it (not below 0). Then it removes
// itself.
#include <memory>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"

namespace vostamar {

class Equippable;

class ReduceChildrensBuildRequirementIfPerk : public eng::Behaviour {
 public:
  std::shared_ptr<Equippable> perk;  ///< The perk tested.

  static void Describe(eng::Fields<ReduceChildrensBuildRequirementIfPerk>& f);
  const char* typeName() const override { return "ReduceChildrensBuildRequirementIfPerk"; }
  void Update() override;
};

}  // namespace vostamar

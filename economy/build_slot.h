#pragma once
// A build slot with its upgrade tree. This first version holds the level (steps taken) that the
// castle centre reads; the upgrade tree joins it with the hero's subsystem.
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"

namespace vostamar {

class BuildSlot : public eng::Behaviour {
 public:
  int level = 0;  ///< Steps taken; 0 is the blueprint. Default 0.

  static void Describe(eng::Fields<BuildSlot>& f);
  int Level() const { return level; }
  const char* typeName() const override { return "BuildSlot"; }
};

}  // namespace vostamar

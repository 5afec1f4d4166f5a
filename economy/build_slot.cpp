#include "economy/build_slot.h"

#include "economy/choice.h"
#include "engine/content/fields.h"

namespace vostamar {

void BuildSlot::Describe(eng::Fields<BuildSlot>& f) {
  f.Field("level", &BuildSlot::level);
  f.Field("buildingName", &BuildSlot::buildingName);
}

std::string BuildSlot::GET_LOCIDENTIFIER_UPGRADE(int n) const {
  return LOCIDENTIFIER_NAME() + " Upgrade " + std::to_string(n);
}

std::string BuildSlot::GET_LOCIDENTIFIER_CHOICENAME(const Choice& choice) const {
  return LOCIDENTIFIER_NAME() + " Choice " + choice.name;
}

std::string BuildSlot::GET_LOCIDENTIFIER_CHOICEDESCRIPTION(const Choice& choice) const {
  return GET_LOCIDENTIFIER_CHOICENAME(choice) + " Description";
}

}  // namespace vostamar

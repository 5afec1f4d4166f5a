#include "waves/eternal_trials/virtual_building.h"

#include "engine/content/fields.h"

namespace vostamar {

void VirtualBuilding::Describe(eng::Fields<VirtualBuilding>& f) {
  f.Field("name", &VirtualBuilding::name);
  f.Field("built", &VirtualBuilding::built);
  f.Field("builtReset", &VirtualBuilding::builtReset);
  f.Field("cost", &VirtualBuilding::cost);
  f.Field("costReset", &VirtualBuilding::costReset);
  f.Field("requirementIndexes", &VirtualBuilding::requirementIndexes);
  f.Field("income", &VirtualBuilding::income);
  f.Field("incomeReset", &VirtualBuilding::incomeReset);
  f.Field("priority", &VirtualBuilding::priority);
  f.Field("priorityReset", &VirtualBuilding::priorityReset);
  f.Field("economicBuilding", &VirtualBuilding::economicBuilding);
  f.Field("defensePower", &VirtualBuilding::defensePower);
  f.Field("representingLevel", &VirtualBuilding::representingLevel);
}

}  // namespace vostamar

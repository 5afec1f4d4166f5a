#include "economy/building_interactor.h"

#include "engine/content/fields.h"

namespace vostamar {

bool BuildingInteractor::displayAllBuildPreviews = false;

void BuildingInteractor::Describe(eng::Fields<BuildingInteractor>& f) {
  f.Field("knockedOutTonight", &BuildingInteractor::knockedOutTonight);
  f.Method("OnKnockOut", &BuildingInteractor::OnKnockOut);
}

}  // namespace vostamar

#include "economy/income_modifyer.h"

#include <algorithm>

#include "economy/build_slot.h"
#include "economy/building_interactor.h"
#include "engine/content/fields.h"

namespace vostamar {

void IncomeModifyer::Describe(eng::Fields<IncomeModifyer>& f) {
  f.Field("buildSlot", &IncomeModifyer::buildSlot);
  f.Field("buildingInteractor", &IncomeModifyer::buildingInteractor);
}

void IncomeModifyer::RegisterWith(BuildingInteractor* interactor) {
  if (registered_ || !interactor) return;
  registered_ = true;
  const eng::Ref<IncomeModifyer> self(this);
  auto& list = interactor->incomeModifiers;
  if (std::find(list.begin(), list.end(), self) == list.end()) list.push_back(self);
}

BuildSlot* IncomeModifyer::RegisterWithSlotBeside() {
  BuildSlot* slot = GetComponent<BuildSlot>();
  if (slot) RegisterWith(slot->interactor ? slot->interactor.get() : slot->buildingInteractor.get());
  return slot;
}

void IncomeModifyer::Start() { RegisterWith(buildingInteractor.get()); }

}  // namespace vostamar

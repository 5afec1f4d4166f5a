/*
 * Connects income-changing components to their building's interactor and reads back the figures
 * they saved. Registration puts the component into the interactor's modifier list, through which
 * its dawn call arrives. The two load helpers replace unusable saved values, so derived classes
 * can replay from them without checking again for negative counts.
 */
#include "economy/income_modifyer.h"

#include <algorithm>

#include "economy/build_slot.h"
#include "economy/building_interactor.h"
#include "core/save_load/match_save_load_handler.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace vostamar {

void IncomeModifyer::Describe(eng::Fields<IncomeModifyer>& f) {
  f.Field("buildSlot", &IncomeModifyer::buildSlot);
  f.Field("buildingInteractor", &IncomeModifyer::buildingInteractor);
}

void IncomeModifyer::RegisterWith(BuildingInteractor* interactor) {
  // A missing interactor leaves registered_ false, so a later call can still join.
  if (registered_ || !interactor) return;
  registered_ = true;
  const eng::Ref<IncomeModifyer> self(this);
  auto& list = interactor->incomeModifiers;
  // A duplicate entry would give the component two dawn calls and so two rises.
  if (std::find(list.begin(), list.end(), self) == list.end()) list.push_back(self);
}

BuildSlot* IncomeModifyer::RegisterWithSlotBeside() {
  BuildSlot* slot = GetComponent<BuildSlot>();
  if (slot) RegisterWith(slot->interactor ? slot->interactor.get() : slot->buildingInteractor.get());
  return slot;
}

// A derived class that overrides Start has to register by itself, as FishingHarbour does in
// Initialize.
void IncomeModifyer::Start() { RegisterWith(buildingInteractor.get()); }

int IncomeModifyer::LoadSavedCount(const std::string& guid, const char* key,
                                   const eng::Behaviour& owner, const std::string& what) {
  int count = 0;
  // A missing key leaves count at 0, which passes without a warning.
  MatchSaveLoadHandler::TryLoadValue(guid, key, count);
  if (count >= 0) return count;
  eng::Log::Warning(std::string(owner.typeName()) + " '" + owner.gameObject().name() + "': " +
                        what + " " + std::to_string(count) + " counts as 0.",
                    &owner);
  return 0;
}

int IncomeModifyer::LoadSavedIncome(const std::string& guid, const eng::Behaviour& owner,
                                    const std::string& setBy) {
  int income = 0;
  // -1 means no usable income, because 0 is a valid saved value; callers test for >= 0.
  if (!MatchSaveLoadHandler::TryLoadValue(guid, "goldIncome", income)) return -1;
  if (income >= 0) return income;
  eng::Log::Warning(std::string(owner.typeName()) + " '" + owner.gameObject().name() +
                        "': saved income " + std::to_string(income) + " is below 0; " + setBy +
                        " set it.",
                    &owner);
  return -1;
}

}  // namespace vostamar

/*
 * Raises the slot's goldIncome and a saved counter together at dawn, so that after a load the
 * counter alone is enough to restore the growth once the slot has finished its delayed load.
 */
#include "economy/increase_income_daily.h"

#include "core/save_load/match_save_load_handler.h"
#include "economy/build_slot.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"

namespace vostamar {

void IncreaseIncomeDaily::Describe(eng::Fields<IncreaseIncomeDaily>& f) {
  f.Base<IncomeModifyer>();
  f.Field("incomeIncrease", &IncreaseIncomeDaily::incomeIncrease);
}

void IncreaseIncomeDaily::Initialize() {
  // Start and OnLoad both come here, so the flag keeps the later of them from registering a second
  // time.
  if (initialized) return;
  initialized = true;
  myBuildSlot = RegisterWithSlotBeside();
}

void IncreaseIncomeDaily::Start() { Initialize(); }

void IncreaseIncomeDaily::OnDawn() {
  BuildSlot* slot = myBuildSlot.get();
  if (!slot) return;
  slot->goldIncome += 1;
  incomeIncrease += 1;
}

void IncreaseIncomeDaily::OnLoad(const std::string& guid) {
  Initialize();
  // Cleared first, so growth counted before the load cannot carry over.
  incomeIncrease = 0;
  MatchSaveLoadHandler::TryLoadValue(guid, "incomeIncrease", incomeIncrease);
  if (BuildSlot* slot = myBuildSlot.get())
    loaded_ = slot->OnAfterDelayedLoadFinished.Connect(this, [this] {
      if (BuildSlot* s = myBuildSlot.get()) s->goldIncome += incomeIncrease;
    });
}

void IncreaseIncomeDaily::OnSave(const std::string& guid) {
  MatchSaveLoadHandler::SaveValue(guid, "incomeIncrease", incomeIncrease);
}

}  // namespace vostamar

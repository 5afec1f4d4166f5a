#pragma once
// The base of the components that change a building's income after each dawn harvest (the
// economic buildings grow it); the building's interactor calls OnDawn in list order, so what a
// modifier changes is first paid at the following dawn.
#include <string>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace vostamar {

class BuildSlot;
class BuildingInteractor;

class IncomeModifyer : public eng::Behaviour {
 public:
  eng::Ref<BuildSlot> buildSlot;                    ///< The building's slot (authored).
  eng::Ref<BuildingInteractor> buildingInteractor;  ///< Its interactor (authored).

  static void Describe(eng::Fields<IncomeModifyer>& f);

  /// Called after the building's dawn harvest; the income it sets is the next day's.
  virtual void OnDawn() {}

  /// Joins `interactor`'s modifiers once (a second call, or none, does nothing).
  void RegisterWith(BuildingInteractor* interactor);
  /// A saved replay counter of `owner`: missing is 0, below 0 counts as 0 with a warning that
  /// names `what`.
  static int LoadSavedCount(const std::string& guid, const char* key, const eng::Behaviour& owner,
                            const std::string& what);
  /// The slot income `owner` saved ("goldIncome"); -1 when missing or below 0 (warned: then
  /// `setBy` sets it).
  static int LoadSavedIncome(const std::string& guid, const eng::Behaviour& owner,
                             const std::string& setBy);
  bool Registered() const { return registered_; }
  /// The slot on this object, after joining its interactor's modifiers (the slot's authored
  /// interactor, else the one that claimed it); none without a slot.
  BuildSlot* RegisterWithSlotBeside();

  void Start() override;
  const char* typeName() const override { return "IncomeModifyer"; }

 private:
  bool registered_ = false;
};

}  // namespace vostamar

#pragma once
// A building whose income grows by one every dawn, built or not (a trading post). The growth so
// far is saved and added again in one go once the slot has re-applied its branches after a load.
#include <string>

#include "core/save_load/i_save_load.h"
#include "economy/income_modifyer.h"
#include "engine/core/event.h"

namespace vostamar {

class IncreaseIncomeDaily : public IncomeModifyer, public ISaveLoad {
 public:
  int incomeIncrease = 0;          ///< Days of growth so far.
  eng::Ref<BuildSlot> myBuildSlot;  ///< The slot beside it (set when it registers).
  bool initialized = false;         ///< It has registered.

  static void Describe(eng::Fields<IncreaseIncomeDaily>& f);

  void OnDawn() override;
  void OnLoad(const std::string& guid) override;
  void OnSave(const std::string& guid) override;
  void Start() override;
  const char* typeName() const override { return "IncreaseIncomeDaily"; }

 private:
  void Initialize();
  eng::Connection loaded_;
};

}  // namespace vostamar

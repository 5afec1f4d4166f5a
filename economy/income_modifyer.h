#pragma once
// The base of the components that change a building's income after each dawn harvest (the
// economic buildings grow it); the building's interactor calls OnDawn in list order.
#include "engine/core/component.h"

namespace vostamar {

class IncomeModifyer : public eng::Behaviour {
 public:
  /// Called after the building's dawn harvest; the income it sets is the next day's.
  virtual void OnDawn() {}
};

}  // namespace vostamar

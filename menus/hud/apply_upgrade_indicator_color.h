#pragma once
// An upgrade marker's colour: when it starts, the marker's shape (the graphic beside it) takes
// the current colour scheme's upgrade-interactor colour; without a scheme it keeps its own.
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"

namespace vostamar {

class ApplyUpgradeIndicatorColor : public eng::Behaviour {
 public:
  static void Describe(eng::Fields<ApplyUpgradeIndicatorColor>&) {}
  void Start() override;
  const char* typeName() const override { return "ApplyUpgradeIndicatorColor"; }
};

}  // namespace vostamar

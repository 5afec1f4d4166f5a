#pragma once
// The wardrobe tent on the level select: the wardrobe opens when the tent is lifted.
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace vostamar {

class WardrobeTentTransition : public eng::Behaviour {
 public:
  static eng::Ref<WardrobeTentTransition> instance;

  /// Lifts the tent: the wardrobe frame opens.
  void HideTent();

  const char* typeName() const override { return "WardrobeTentTransition"; }
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace vostamar

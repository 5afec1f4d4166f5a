#pragma once
// The tutorial's tooltips, as far as the rest of the game asks them.
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace vostamar {

/// The world-tooltip driver.
class TooltipManager : public eng::Behaviour {
 public:
  static eng::Ref<TooltipManager> instance;
  bool interactorRefreshFlag = false;  ///< Re-read the focused interactor's tooltip next frame.

  const char* typeName() const override { return "TooltipManager"; }
  void Awake() override { instance = this; }
  void SetInteractorRefreshFlag() { interactorRefreshFlag = true; }
};

}  // namespace vostamar

#pragma once
// The night-score display of the HUD; the automatic day/night timer puts its countdown under it.
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace vostamar {

class NightscoreUI : public eng::Behaviour {
 public:
  static eng::Ref<NightscoreUI> instance;
  const char* typeName() const override { return "NightscoreUI"; }
  void Awake() override { instance = this; }
};

}  // namespace vostamar

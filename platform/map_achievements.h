#pragma once
// Grants the crown achievements and the max-level achievement when its scene starts.
#include "engine/core/component.h"
#include "engine/core/coroutine.h"

namespace vostamar {

class MapAchievements : public eng::Behaviour {
 public:
  const char* typeName() const override { return "MapAchievements"; }
  void Start() override;

 private:
  eng::Coroutine GrantAfterTwoFrames();
};

}  // namespace vostamar

#pragma once
// The tutorial level's guide, as far as the rest of the game asks it.
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace vostamar {

class TutorialManager : public eng::Behaviour {
 public:
  /// The tutorial of the tutorial level; none on every other level.
  static eng::Ref<TutorialManager> instance;
  bool allowStartingTheNight = true;  ///< Whether the player may start the night. Default true.
  bool mayShowEnemySpawn = false;     ///< The spawner may show the next wave's markers.

  const char* typeName() const override { return "TutorialManager"; }
  void Awake() override { instance = this; }
  static bool AllowStartingTheNight() { return !instance || instance->allowStartingTheNight; }
};

}  // namespace vostamar

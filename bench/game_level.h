#pragma once
// Loads one of the game's own scenes on a harness as the level benchmarks measure it: the
// navigation module, the content with every game type and the input tables, the scene stepped
// for `settleFrames` so that its start-up has run.
#include <memory>

#include "core/game_start.h"
#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/input/input_system.h"
#include "engine/navigation/navigation_world.h"

namespace bench {

inline void LoadGameLevel(eng::EngineHarness& h, const char* scene, int settleFrames) {
  h.engine().AddModule(std::make_unique<eng::NavigationWorld>(&h.engine()));
  eng::Content& content = eng::Content::Install(h.engine(), VOSTAMAR_SOURCE_DIR "/content");
  eng::InputSystem::Install(h.engine(), VOSTAMAR_SOURCE_DIR "/content/input");
  vostamar::RegisterAllGameTypes(content.types());
  h.engine().scenes().LoadScene(scene);
  h.Step(settleFrames);
}

}  // namespace bench

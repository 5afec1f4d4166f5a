#pragma once
// For engine back ends that read SDL events themselves (input devices). Not for game code.
#include <SDL.h>

#include <functional>
#include <vector>

#include "engine/platform/platform_module.h"

namespace eng {

struct PlatformModule::Hooks {
  /// Called for every SDL event the platform polls, before it handles the event.
  std::vector<std::function<void(const SDL_Event&)>> listeners;
};

}  // namespace eng

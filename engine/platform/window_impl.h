#pragma once
// Window internals shared by the platform and render back ends.
#include <SDL.h>

#include "engine/platform/window.h"

namespace eng {

struct Window::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool vSync = false;
  bool offscreen = false;
};

}  // namespace eng

#pragma once
// For tests that draw: a hidden window of the given size with a GL context (no vsync, an
// offscreen context allowed). Null, with the reason in `error`, when none can be made.
#include <memory>
#include <string>

#include "engine/platform/window.h"

namespace eng::test {

inline std::unique_ptr<Window> OpenHiddenWindow(int width, int height, std::string* error) {
  WindowSettings ws;
  ws.width = width;
  ws.height = height;
  ws.hidden = true;
  ws.vSync = false;
  ws.allowOffscreen = true;
  return Window::Create(ws, error);
}

}  // namespace eng::test

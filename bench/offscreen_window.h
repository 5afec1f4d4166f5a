#pragma once
// The hidden 1280x720 window the drawing benchmarks render into, quality settings at their
// defaults. Without a GL context the benchmark is skipped with the reason and this answers null.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/platform/window.h"
#include "engine/render/render_settings.h"

namespace bench {

inline std::unique_ptr<eng::Window> OpenOffscreenWindow(benchmark::State& state) {
  eng::WindowSettings ws;
  ws.width = 1280;
  ws.height = 720;
  ws.hidden = true;
  ws.vSync = false;
  ws.allowOffscreen = true;
  std::string error;
  auto window = eng::Window::Create(ws, &error);
  if (!window) {
    state.SkipWithError(("no GL context: " + error).c_str());
    return nullptr;
  }
  eng::QualitySettings::Reset();
  return window;
}

}  // namespace bench

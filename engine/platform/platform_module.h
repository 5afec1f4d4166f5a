#pragma once
// The window back end in the frame loop: turns window events into the engine's application
// interface (quit, focus, resize), presents the frame and holds the frame-rate cap.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/platform/window.h"

namespace eng {

class PlatformModule : public EngineModule {
 public:
  /// `window` must outlive the module (the app owns it, declared before the engine).
  PlatformModule(Window& window, Application& application);
  ~PlatformModule() override;

  Window& window() { return window_; }

  void PreFrame() override;
  void EndFrame() override;

  /// Window events seen this frame, for diagnostics and tests.
  int eventsThisFrame() const { return eventsThisFrame_; }

  struct Hooks;  ///< Raw event listeners (engine/platform/sdl_event_hook.h).
  Hooks& hooks() { return *hooks_; }

 private:
  void SyncScreen();
  Window& window_;
  Application& application_;
  std::unique_ptr<Hooks> hooks_;
  std::chrono::steady_clock::time_point lastPresent_;
  int eventsThisFrame_ = 0;
  bool cursorShown_ = true;
  uint32_t cursorImageVersion_ = 0;
  void* cursor_ = nullptr;  ///< The colour cursor made from Cursor::image(), if any.
};

}  // namespace eng

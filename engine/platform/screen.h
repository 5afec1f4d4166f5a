#pragma once
// The screen as game code sees it: size in pixels, density, and a resize notification. The
// window back end keeps it current; headless runs keep the default size, so layout code and
// camera math work the same without a window.
#include "engine/core/event.h"

namespace eng {

class Screen {
 public:
  static constexpr int kDefaultWidth = 1280;
  static constexpr int kDefaultHeight = 720;
  static constexpr float kDefaultDpi = 96;

  static int width();
  static int height();
  /// Dots per inch of the display (96 when unknown).
  static float dpi();
  static bool fullScreen();

  /// Set by the window back end (and tests); raises `resized` when the size changes.
  static void SetSize(int width, int height);
  static void SetDpi(float dpi);
  static void SetFullScreenState(bool fullScreen);
  /// Back to the headless defaults.
  static void Reset();

  /// (width, height) in pixels after a change.
  static Event<int, int>& resized();
};

}  // namespace eng

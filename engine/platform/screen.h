#pragma once
// The screen as game code sees it: size in pixels, density, and a resize notification. The
// window back end keeps it current; headless runs keep the default size, so layout code and
// camera math work the same without a window.
#include "engine/core/event.h"
#include "engine/core/math.h"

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
  /// The part of the screen free of notches and rounded corners, in pixels from the lower-left
  /// corner: (x, y, width, height). The whole screen unless a back end (or test) set one.
  static glm::vec4 safeArea();

  /// Set by the window back end (and tests); raises `resized` when the size changes.
  static void SetSize(int width, int height);
  static void SetDpi(float dpi);
  static void SetFullScreenState(bool fullScreen);
  /// (x, y, width, height) in pixels; a width or height of 0 or below means the whole screen.
  static void SetSafeArea(const glm::vec4& area);
  /// Back to the headless defaults.
  static void Reset();

  /// (width, height) in pixels after a change.
  static Event<int, int>& resized();
};

}  // namespace eng

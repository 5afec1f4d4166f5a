#pragma once
// The game window and its OpenGL 3.3 core context. SDL stays behind this header.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace eng {

struct WindowSettings {
  std::string title = "Vostamar";  ///< Window title.
  int width = 1280;                ///< Client width in screen pixels (windowed mode).
  int height = 720;                ///< Client height in screen pixels (windowed mode).
  bool fullScreen = false;         ///< Desktop full screen instead of a window.
  bool vSync = true;               ///< Wait for the display's refresh on each swap.
  bool resizable = true;           ///< The user may resize the window.
  bool hidden = false;             ///< Never shown (tests and off-screen rendering).
  /// Accept SDL's off-screen video driver when no display is there (tests): the context is real,
  /// the picture is never shown.
  bool allowOffscreen = false;
};

/// The display the window is on.
struct DisplayInfo {
  int width = 1280;      ///< Desktop width in pixels.
  int height = 720;      ///< Desktop height in pixels.
  float dpi = 96;        ///< Diagonal density in dots per inch (96 when the system does not say).
  int refreshRate = 60;  ///< Hz (60 when the system does not say).
};

/// A full-screen mode of the display.
struct DisplayMode {
  int width = 0;
  int height = 0;
  int refreshRate = 0;  ///< Hz (0 when the system does not say).
};

class Window {
 public:
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// Opens a window with a current GL 3.3 core context. Null (with `error` filled) when no
  /// display or no such context is available.
  static std::unique_ptr<Window> Create(const WindowSettings& settings,
                                        std::string* error = nullptr);
  /// True when a display server is reachable (X11 or Wayland), so a visible window can open.
  static bool DisplayAvailable();

  /// Drawable size in pixels (differs from the window size on high-density displays).
  glm::ivec2 drawableSize() const;
  glm::ivec2 size() const;
  bool fullScreen() const;
  void SetFullScreen(bool fullScreen);
  /// Windowed client size in screen pixels.
  void SetResolution(int width, int height);
  bool vSync() const;
  /// False when the driver refuses the swap interval.
  bool SetVSync(bool on);
  void SetTitle(const std::string& title);
  DisplayInfo display() const;
  /// The modes of the window's display, largest first, each size and rate once.
  std::vector<DisplayMode> displayModes() const;
  /// True when the window runs on SDL's off-screen driver (nothing is shown).
  bool offscreen() const;

  void MakeCurrent();
  void SwapBuffers();

  /// GL strings of the context, for logs and GPU-dependent settings.
  std::string glVendor() const;
  std::string glRenderer() const;
  std::string glVersion() const;

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  explicit Window(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng
